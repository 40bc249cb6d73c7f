// The parked vehicles of a sector and a junction's release check, each beside a plain baseline in
// the same run. Budgets (CMakeLists.txt): ParkedSpawners within 1.3x of DirectStatic;
// IntersectionCheck within 2x of SortDirectly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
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
#include "engine/core/Random.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "traffic/RegisterTrafficTypes.h"
#include "traffic/StaticSpawnTrafficVehicle.h"
#include "traffic/TrafficIntersection.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehiclesBuilder.h"

using namespace Orvex;
using nlohmann::json;

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;
// Ten per row in Spot, so the sector fills five rows. Both vehicle benchmarks use this count,
// which keeps their times comparable.
constexpr int Spawners = 50;
// Ties three places together: the catalog entry, the builder's car list and the direct
// instantiation in DirectStatic must all use the same key to reach the same template.
constexpr const char* CarGuid = "00000000-0000-4000-8000-000000000001";

// Builds a reference to a component by the object's path from the template root, such as
// "Car/Container", and the component's type name.
json RefTo(const std::string& path, const char* component) {
    return {{"$ref", path}, {"$component", component}};
}

// A car template as parked vehicles use one: root, kinematic body, box, follower, driver, a container.
json Car() {
    const std::string r = "Car";
    // nlohmann/json turns a braced list into an object when every element is a pair starting with
    // a string, and into an array otherwise. The brace depth therefore decides the shape:
    // components and children need an extra level to stay arrays, even with a single entry.
    return {{"name", r},
            {"tag", "Traffic Vehicle"},
            {"components",
             {{{"type", "Transform"}},
              {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
              {{"type", "BoxCollider"}, {"fields", {{"size", json::array({2, 1.5, 4})}}}},
              {{"type", "Splines.SplineFollower"}, {"fields", {{"UpdateIn", "FixedUpdate"}}}},
              {{"type", "Orvex.TrafficVehicleAI"},
               {"fields",
                {{"splineController", RefTo(r, "Splines.SplineFollower")},
                 {"vehicleCollider", RefTo(r, "BoxCollider")},
                 {"vehicleBody", RefTo(r, "Rigidbody")},
                 {"vehicleContainer", RefTo(r + "/Container", "Transform")}}}}}},
            {"children", {{{"name", "Container"}, {"components", {{{"type", "Transform"}}}}}}}};
}

// A temporary assets folder with the car, the engine's and the traffic's types.
class Scene {
public:
    // A fresh engine with the builder listing the car and a manager (its hidden container).
    void Build() {
        // The reset comes first, so vehicles from the previous iteration do not pile up. The
        // catalog, builder, manager and sector are then made anew, and the members below point to
        // the new objects.
        Engine::Reset();
        AssetCatalog::LoadFromText(std::string(R"({"assets": [{"guid": ")") + CarGuid +
                                   R"(", "path": "Traffic/Car"}]})");
        const Ref<TrafficVehiclesBuilder> builder =
            GameObject::Create("TrafficVehiclesBuilder")->AddComponent<TrafficVehiclesBuilder>();
        builder->buildedAssets.Set(TrafficEnums::VehicleCategory::Car, {{AssetReference(CarGuid), false}});
        manager = GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
        sector = GameObject::Create("Sector");
    }
    // Integer division picks the row and the remainder the column: spot 23 is (18, 0, 20). The
    // car's box is 2 wide and 4 long, so neighbours are 4 apart sideways and 6 lengthwise.
    static Vector3 Spot(int i) { return {float(i % 10) * 6.0f, 0.0f, float(i / 10) * 10.0f}; }

    // Created with the Scene and kept across calls to Build, so the folder is set up once rather
    // than per iteration.
    TrafficBenchFolder assets{"truckgame-parked-bench", Car()};
    Ref<TrafficManager> manager;
    Ref<GameObject> sector;
};

// Holds the scene behind a pointer so that main can destroy it explicitly. The slot stays empty
// until Shared is first called.
std::unique_ptr<Scene>& SharedSlot() {
    static std::unique_ptr<Scene> scene;
    return scene;
}

// Creates the scene on first use but does not build it: manager and sector are set by Build, which
// callers must run first.
Scene& Shared() {
    if (!SharedSlot()) SharedSlot() = std::make_unique<Scene>();
    return *SharedSlot();
}

// The sector's spawners placed active; frames until every one has its vehicle standing.
void ParkedSpawners(benchmark::State& state) {
    Scene& scene = Shared();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Build();
        state.ResumeTiming();
        std::vector<Ref<StaticSpawnTrafficVehicle>> spawners;
        for (int i = 0; i < Spawners; ++i) {
            const Ref<GameObject> place = GameObject::Create("Parked", scene.sector->transform());
            place->transform()->SetLocalPosition(Scene::Spot(i));
            // The place is inactive while the component is added and its fields are filled in, so
            // the spawner becomes active with its category and type already set.
            place->SetActive(false);
            const Ref<StaticSpawnTrafficVehicle> spawner = place->AddComponent<StaticSpawnTrafficVehicle>();
            spawner->vehicleCategory = TrafficEnums::VehicleCategory::Car;
            spawner->vehicleType = StaticSpawnTrafficVehicle::VehicleType::Truck;
            place->SetActive(true);
            spawners.push_back(spawner);
        }
        const auto standing = [&] {
            return std::ranges::all_of(spawners, [](const auto& s) { return bool(s->vehicle()); });
        };
        // Tested before each tick, so frames equals the ticks needed. The cap of 1,000 frames,
        // about 16.7 simulated seconds, ends the loop if a vehicle never arrives.
        for (frames = 0; !standing() && frames < 1000; ++frames) Engine::Tick(FrameSeconds);
    }
    // Reports the last iteration's frame count, not a sum or an average.
    state.counters["frames"] = double(frames);
}

// The same template instantiated asynchronously into the hidden container, made static on arrival
// and put at its spot, without spawners or the builder.
void DirectStatic(benchmark::State& state) {
    Scene& scene = Shared();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Build();
        state.ResumeTiming();
        const Ref<Transform> container = scene.manager->trafficPoolContainer->transform();
        const Ref<Transform> sector = scene.sector->transform();
        int standing = 0;
        for (int i = 0; i < Spawners; ++i) {
            const Ref<GameObject> place = GameObject::Create("Parked", sector);
            place->transform()->SetLocalPosition(Scene::Spot(i));
            // The callback takes place by value because the loop body that declares it may have
            // ended when the car arrives. It counts into standing, which the frame loop below
            // waits on.
            AssetReference(CarGuid).InstantiateAsync(container).OnCompleted(
                [place, &standing](const InstantiateOperation& done) {
                    const Ref<GameObject> car = done.Result();
                    car->GetComponent<TrafficVehicleAI>()->MakeStatic(true, true);
                    car->transform()->SetParent(place->transform(), true);
                    // Set after the parent, since the pose is relative to it: zero and identity
                    // put the car exactly on the place's spot, whatever pose it had in the
                    // container.
                    car->transform()->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
                    ++standing;
                });
        }
        for (frames = 0; standing < Spawners && frames < 1000; ++frames) Engine::Tick(FrameSeconds);
    }
    state.counters["frames"] = double(frames);
}

// Exposes the junction's frame step, so that the one-second check can run on its own.
class BenchIntersection : public TrafficIntersection {
public:
    void Check() {
        // Filling the timer to the whole interval first lets a single Update reach the periodic
        // check, with no need to tick through the frames between two checks.
        updateTime = UPDATE_SPEED;
        Update();
    }
};

// 40 vehicles queued on 4 roads of each right of way, each held by the junction alone but the
// first of every queue (a car in front of it), so that the check scans past them.
struct Junction {
    Ref<BenchIntersection> junction;
    // Parallel to queues: roads[r] owns queues[r], and SortDirectly pairs them by that index.
    std::vector<Ref<TrafficRoad>> roads;
    std::vector<std::vector<Ref<TrafficVehicleAI>>> queues;
    Ref<GameObject> carAhead;

    void Build() {
        // This resets the engine, so it has to come before any junction object is created. Build
        // appends to roads and queues without clearing them, so it is meant to run once per
        // Junction.
        Shared().Build();
        // Two roads share Default, which gives the sort a tie to handle.
        const TrafficEnums::RightOfWay rights[] = {
            TrafficEnums::RightOfWay::Higher, TrafficEnums::RightOfWay::Default,
            TrafficEnums::RightOfWay::Same, TrafficEnums::RightOfWay::Default};
        junction = GameObject::Create("Junction")->AddComponent<BenchIntersection>();
        carAhead = GameObject::Create("Car ahead");
        for (int r = 0; r < 4; ++r) {
            const Ref<TrafficRoad> road = GameObject::Create("Road")->AddComponent<TrafficRoad>();
            road->rightOfWay = rights[r];
            roads.push_back(road);
            std::vector<Ref<TrafficVehicleAI>> queue;
            for (int v = 0; v < 10; ++v) {
                const Ref<TrafficVehicleAI> driver =
                    GameObject::Create("Car")->AddComponent<TrafficVehicleAI>();
                driver->aiState.detectedObstructions.insert(junction->gameObject());
                // The first driver ends up with two obstructions and cannot be released. That
                // leaves nine candidates per queue, 36 of the 40 vehicles.
                if (v == 0) driver->aiState.detectedObstructions.insert(carAhead);
                queue.push_back(driver);
                junction->allVehicles.push_back(driver);
            }
            junction->roadVehiclesQueue.Set(road, queue);
            queues.push_back(queue);
        }
        junction->allowedRoads = roads;
        // Must match the loops above: 4 roads x 10 vehicles.
        junction->totalVehicles = 40;
    }
    // The released vehicle waits again, for the next check.
    void Hold() {
        // Undoes one release, and does nothing to a vehicle if none was released. Without it every
        // iteration would use up a candidate, and after 36 releases none would be left, while
        // SortDirectly counts on finding one.
        if (const Ref<TrafficVehicleAI> released = junction->allowedVehicle) {
            released->aiState.detectedObstructions.insert(junction->gameObject());
            released->aiState.braking = true;
        }
        junction->allowedVehicle = {};
    }
};

void IntersectionCheck(benchmark::State& state) {
    Junction scene;
    scene.Build();
    for (auto _ : state) {
        scene.junction->Check();
        benchmark::DoNotOptimize(scene.junction->allowedVehicle);
        // Timed here and in SortDirectly alike, so the cost of restoring the scene weighs on both
        // sides of the comparison.
        scene.Hold();
    }
}

// The same queues put in random order, sorted by right of way and scanned by a plain loop.
void SortDirectly(benchmark::State& state) {
    Junction scene;
    scene.Build();
    const Ref<GameObject> self = scene.junction->gameObject();
    // Stores pointers to the queues to avoid copying them. They stay valid because scene.queues
    // does not change after Build.
    std::vector<std::pair<int, const std::vector<Ref<TrafficVehicleAI>>*>> order;
    for (auto _ : state) {
        order.clear();
        for (std::size_t r = 0; r < scene.queues.size(); ++r)
            order.insert(order.begin() + Random::Range(0, int(order.size())),
                         {int(scene.roads[r]->rightOfWay), &scene.queues[r]});
        // Orders by the numeric value of the right of way, lowest first. Being stable, the sort
        // leaves the two Default roads in the random order they were inserted in.
        std::ranges::stable_sort(order, {}, [](const auto& entry) { return entry.first; });
        Ref<TrafficVehicleAI> released;
        for (const auto& [right, queue] : order) {
            // Looks for a driver whose one obstruction is the junction itself. The first in the
            // queue has two and is passed over, so the second driver of the first queue in the
            // order is taken.
            for (const Ref<TrafficVehicleAI>& driver : *queue)
                if (driver->aiState.detectedObstructions.size() == 1 &&
                    driver->aiState.detectedObstructions.contains(self)) {
                    released = driver;
                    break;
                }
            // The break above leaves only the inner loop; this one stops the scan of the remaining
            // roads.
            if (released) break;
        }
        // The same changes a release makes, in reverse of what Hold restores. A driver has been
        // found here because Hold puts the released one back after each iteration.
        released->aiState.detectedObstructions.erase(self);
        released->aiState.braking = false;
        // Stored in the junction because Hold looks there for the vehicle to put back.
        scene.junction->allowedVehicle = released;
        benchmark::DoNotOptimize(released);
        scene.Hold();
    }
}

}  // namespace

BENCHMARK(ParkedSpawners)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectStatic)->Unit(benchmark::kMillisecond);
BENCHMARK(IntersectionCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortDirectly)->Unit(benchmark::kMicrosecond);

// Written out in place of BENCHMARK_MAIN so that something can run after the benchmarks and before
// the program ends. Unknown arguments return 1 before any scene exists.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the shared scene and its assets folder while main is still running, instead of
    // leaving it to static destruction, where other static objects may already be gone. If no
    // benchmark created the scene, this does nothing.
    SharedSlot().reset();
    return 0;
}
