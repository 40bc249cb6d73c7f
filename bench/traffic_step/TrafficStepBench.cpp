// The traffic's frame cost and its first fill, each beside a plain baseline in the same run.
// Budgets (CMakeLists.txt): Frame within 2x of PlainMove, 100 vehicles within 5x of 25; FirstFill
// within 3x of PlaceDirectly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/traffic_step/TrafficBenchFolder.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/AssetTypes.h"
#include "engine/core/Log.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineFollower.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/RegisterTrafficTypes.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehiclesBuilder.h"

using namespace Orvex;
using nlohmann::json;

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr float SpeedMetresPerSecond = 20.0f;

json RefTo(const std::string& path, const char* component) {
    return {{"$ref", path}, {"$component", component}};
}

// A car template: tagged root, kinematic body, box, a follower moving in the fixed step, driver.
json Car() {
    const std::string r = "Car";
    return {{"name", r},
            {"tag", "Traffic Vehicle"},
            {"components",
             {{{"type", "Transform"}},
              {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
              {{"type", "BoxCollider"}, {"fields", {{"size", json::array({2, 1.5, 4})}}}},
              {{"type", "Splines.SplineFollower"},
               {"fields", {{"UpdateIn", "FixedUpdate"}, {"TargetComponent", "Rigidbody"}}}},
              {{"type", "Orvex.TrafficVehicleAI"},
               {"fields",
                {{"splineController", RefTo(r, "Splines.SplineFollower")},
                 {"vehicleCollider", RefTo(r, "BoxCollider")},
                 {"vehicleBody", RefTo(r, "Rigidbody")}}}}}}};
}

// A temporary assets folder with the car, the engine's and the traffic's types, one player at the
// origin facing +Z and four parallel 2 km roads 40 m apart ahead of it.
class Scene {
public:
    void Build(int vehicles) {
        Engine::Reset();
        AssetCatalog::LoadFromText(
            R"({"assets": [{"guid": "00000000-0000-4000-8000-000000000001", "path": "Traffic/Car"}]})");
        const Ref<TrafficVehiclesBuilder> builder =
            GameObject::Create("TrafficVehiclesBuilder")->AddComponent<TrafficVehiclesBuilder>();
        builder->buildedAssets.Set(TrafficEnums::VehicleCategory::Car,
                                   {{AssetReference("00000000-0000-4000-8000-000000000001"), false}});
        manager = GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
        roads.clear();
        for (const float x : {-60.0f, -20.0f, 20.0f, 60.0f}) {
            const Ref<GameObject> object = GameObject::Create("Road");
            object->transform()->SetPosition({x, 0.0f, 0.0f});
            const Ref<Splines::Spline> spline = object->AddComponent<Splines::Spline>();
            for (const float z : {0.0f, 1000.0f, 2000.0f}) {
                const Ref<GameObject> point = GameObject::Create("CP", object->transform());
                point->transform()->SetLocalPosition({0.0f, 0.0f, z});
                point->AddComponent<Splines::SplineControlPoint>();
            }
            const Ref<TrafficRoad> road = object->AddComponent<TrafficRoad>();
            road->spline = spline;
            manager->spawnableRoads.push_back(road);
            roads.push_back(spline);
        }
        const Ref<GameObject> truck = GameObject::Create("Truck");
        manager->SetManagingPlayer(truck->AddComponent<PlayerInTraffic>());
        manager->trafficSpawning.maxVehicles = vehicles;
        PlayerPrefs::SetInt(TrafficManager::VehicleCountKey, vehicles);
        // The whole area may spawn, so that the count is reached in the first fill.
        manager->trafficSpawning.spawnArea = 2500.0f;
        manager->trafficSpawning.distanceBetweenVehicles = 10.0f;
    }
    // The first fill: frames until the pool is ready and every vehicle drives.
    int Fill(int vehicles) {
        manager->InitializeTraffic(false);
        int frames = 0;
        while ((!manager->trafficReady || manager->totalEnabledTrafficVehicles < vehicles) &&
               frames < 10000) {
            Engine::Tick(FrameSeconds);
            ++frames;
        }
        return frames;
    }

    TrafficBenchFolder assets{"truckgame-traffic-bench", Car()};
    Ref<TrafficManager> manager;
    std::vector<Ref<Splines::Spline>> roads;
};

// Made on first use and ended in main before the process exits: the engine's own statics may be
// gone by the time a static's destructor would run.
std::unique_ptr<Scene>& SharedSlot() {
    static std::unique_ptr<Scene> scene;
    return scene;
}

Scene& Shared() {
    if (!SharedSlot()) SharedSlot() = std::make_unique<Scene>();
    return *SharedSlot();
}

void Frame(benchmark::State& state) {
    const int vehicles = int(state.range(0));
    Scene& scene = Shared();
    scene.Build(vehicles);
    scene.Fill(vehicles);
    for (const Ref<Splines::SplineFollower>& follower : scene.manager->spawnedTrafficVehicleSplineControllers)
        follower->SetSpeed(SpeedMetresPerSecond);
    for (auto _ : state) Engine::Tick(FrameSeconds);
    state.counters["active"] = double(scene.manager->totalEnabledTrafficVehicles);
}

// The same vehicles with their followers off, moved by a loop along the same splines.
void PlainMove(benchmark::State& state) {
    const int vehicles = int(state.range(0));
    Scene& scene = Shared();
    scene.Build(vehicles);
    scene.Fill(vehicles);
    struct Mover {
        Ref<Transform> transform;
        Ref<Splines::Spline> spline;
        float distance;
    };
    std::vector<Mover> movers;
    for (const Ref<Splines::SplineFollower>& follower :
         scene.manager->spawnedTrafficVehicleSplineControllers) {
        follower->SetEnabled(false);
        movers.push_back({follower->transform(), follower->spline(), follower->absolutePosition()});
    }
    scene.manager->SetManagingPlayer({});  // the manager's step idles
    // Paused, the vehicles' own frame step keeps their followers off (it turns a follower on again
    // whenever the traffic runs).
    scene.manager->SetEnablePause(true);
    for (auto _ : state) {
        for (Mover& mover : movers) {
            mover.distance += SpeedMetresPerSecond * FrameSeconds;
            mover.transform->SetPosition(mover.spline->GetPointAtDistance(mover.distance));
        }
        Engine::Tick(FrameSeconds);
    }
}

void FirstFill(benchmark::State& state) {
    const int vehicles = int(state.range(0));
    Scene& scene = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Build(vehicles);
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.Fill(vehicles));
    }
}

// The same copies instantiated at once, put on the roads and activated.
void PlaceDirectly(benchmark::State& state) {
    const int vehicles = int(state.range(0));
    Scene& scene = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Build(vehicles);
        state.ResumeTiming();
        for (int i = 0; i < vehicles; ++i) {
            const Ref<GameObject> car =
                AssetSystem::Instantiate("Traffic/Car", scene.manager->trafficPoolContainer->transform());
            car->SetActive(false);
            car->transform()->SetParent(scene.manager->transform());
            const Ref<Splines::SplineFollower> follower = car->GetComponent<Splines::SplineFollower>();
            follower->SetSpline(scene.roads[std::size_t(i % 4)]);
            follower->SetAbsolutePosition(float(i / 4) * 20.0f + 10.0f);
            car->SetActive(true);
        }
        Engine::Tick(FrameSeconds);
    }
}

}  // namespace

BENCHMARK(Frame)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainMove)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstFill)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(PlaceDirectly)->Arg(100)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SharedSlot().reset();
    return 0;
}
