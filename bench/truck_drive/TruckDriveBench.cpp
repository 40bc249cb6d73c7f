/*
 * Measures two costs of the player's truck, each beside a baseline: a whole frame with and without
 * the driving layer, and the respawn search against bare nearest-point queries. The frame pair
 * drives a truck from the real template on a flat course, while the search pair needs only a bare
 * truck object among generated roads. Every benchmark prepares the engine anew, builds its scene
 * untimed, and resets the engine after its loop. The scenes live in global engine state, so the
 * benchmarks can't overlap.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "GameTypes.h"
#include "app/drivelab/DriveCourse.h"
#include "app/drivelab/LabNeighbours.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/store/Folders.h"
#include "engine/vehicle/Vehicle.h"
#include "truck/VehicleController.h"
#include "truck/WheelInfo.h"

namespace {

constexpr const char* Scania = "Vehicle/Truck/Scania/R-S-2016/Truck";
constexpr float Frame = 1.0f / 60.0f;

void Prepare() {
    // Without the variable the assets folder stays as it was. The folder is set before the asset
    // system is installed.
    if (const char* source = std::getenv("TRUCKGAME_SOURCE_DIR"))
        Folders::SetAssets(std::filesystem::path(source) / "assets");
    Debug::SetEnabled(false);
    AssetSystem::Install();
    RegisterGameTypes();
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
}

// The Scania on the flat course with its engine running in drive, pedals released, settled.
Ref<GameObject> TruckOnTheCourse(bool drivingLayer) {
    Prepare();
    DriveLab::DriveCourse::Build("flat");
    const Ref<GameObject> truck = AssetSystem::Instantiate(Scania);
    truck->transform()->SetPosition({0.0f, 0.05f, 20.0f});
    // Half a second for the truck to settle on its wheels before the engine is started; the two
    // seconds after the start come before the gear change.
    for (int i = 0; i < 30; ++i) Engine::Tick(Frame);
    const auto controller = truck->GetComponent<Orvex::VehicleController>();
    truck->GetComponent<VehiclePhysics::Vehicle>()->StartEngine();
    for (int i = 0; i < 120; ++i) Engine::Tick(Frame);
    controller->ChangeGear(false, false);
    // The layer goes off only after the start and the gear change, so both variants enter the
    // timed loop by the same route. WheelInfo may be absent from the template, hence the check.
    if (!drivingLayer) {
        controller->SetEnabled(false);
        if (const auto wheelInfo = truck->GetComponent<Orvex::WheelInfo>()) wheelInfo->SetEnabled(false);
    }
    for (int i = 0; i < 60; ++i) Engine::Tick(Frame);
    return truck;
}

// Frames follow on from each other, so the truck's state carries over from one iteration to the
// next.
void DriveFrames(benchmark::State& state, bool drivingLayer) {
    const Ref<GameObject> truck = TruckOnTheCourse(drivingLayer);
    for (auto _ : state) Engine::Tick(Frame);
    benchmark::DoNotOptimize(truck->transform()->position());
    Engine::Reset();
}

// A whole frame (fixed steps included) of the player's truck.
void BM_TruckFrame(benchmark::State& state) {
    DriveFrames(state, true);
}
BENCHMARK(BM_TruckFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the same frame with the driving layer and WheelInfo disabled.
void BM_TruckFrameWithoutDrivingLayer(benchmark::State& state) {
    DriveFrames(state, false);
}
BENCHMARK(BM_TruckFrameWithoutDrivingLayer)->Unit(benchmark::kMicrosecond);

// 50 winding roads of 200 points, spread over a few kilometres, and a truck among them.
struct Roads {
    Ref<DriveLab::LabTraffic> traffic;
    Ref<Orvex::VehicleController> controller;
};
Roads FiftyRoads() {
    Prepare();
    Roads roads;
    roads.traffic = GameObject::Create("Traffic")->AddComponent<DriveLab::LabTraffic>();
    for (int r = 0; r < 50; ++r) {
        Ref<GameObject> road = GameObject::Create("Road");
        for (int p = 0; p < 200; ++p) {
            Ref<GameObject> point = GameObject::Create("Point", road->transform());
            // Points run from z = 0 to 199 * 20 = 3980 m. The roads start 60 m apart and swing by
            // 15 m in step, so they never cross.
            const float z = float(p) * 20.0f;
            point->transform()->SetPosition({float(r) * 60.0f + 15.0f * std::sin(z / 150.0f), 0.0f, z});
            point->AddComponent<Splines::SplineControlPoint>();
        }
        // The spline is added after its points, so all 200 children exist by then.
        roads.traffic->roads.push_back(road->AddComponent<Splines::Spline>());
    }
    Ref<GameObject> truck = GameObject::Create("Truck");
    // Between two roads: at z = 2100 the swing is about 14.9 m, which puts road 20 at x = 1214.9
    // and road 21 at 1274.9, some 19 m and 41 m away.
    truck->transform()->SetPosition({1234.0f, 0.0f, 2100.0f});
    truck->SetActive(false);
    roads.controller = truck->AddComponent<Orvex::VehicleController>();
    truck->SetActive(true);
    Engine::Tick(Frame);
    return roads;
}

// The driving layer's search for the respawn point.
void BM_RespawnSearch(benchmark::State& state) {
    const Roads roads = FiftyRoads();
    for (auto _ : state) {
        // The truck doesn't move between iterations, so each one repeats the same search.
        roads.controller->SearchRespawnPoint();
        benchmark::DoNotOptimize(roads.controller->closestPointDistance);
    }
    Engine::Reset();
}
BENCHMARK(BM_RespawnSearch)->Unit(benchmark::kMicrosecond);

// The baseline: the 50 nearest-point queries alone.
void BM_NearestPointOnFiftyRoads(benchmark::State& state) {
    const Roads roads = FiftyRoads();
    // Read once outside the loop, so the timing holds only the queries. One iteration asks all 50
    // roads, to match one search.
    const Vector3 here = roads.controller->transform()->position();
    for (auto _ : state)
        for (const Ref<Splines::Spline>& road : roads.traffic->roads)
            benchmark::DoNotOptimize(road->GetNearestPoint(here).position);
    Engine::Reset();
}
BENCHMARK(BM_NearestPointOnFiftyRoads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
