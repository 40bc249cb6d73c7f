/*
 * Measures chunk streaming on the real game assets at three scales: a bare asynchronous copy and
 * release, one chunk's full cycle through its spawner, and a 50 km drive. Each benchmark starts
 * with Prepare, which installs the asset system once per process and resets the engine and the
 * shared spawner state on every call. The drive samples object counts, tracked instances and
 * memory at 10 km and again at the end, so growth between the two samples shows what streaming
 * fails to give back.
 */
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "world/ChunkController.h"
#include "world/StaticSpawnWorld.h"
#include "world/WorldBuilder.h"
#include "world/WorldManager.h"

namespace {

using namespace Orvex;

constexpr const char* ChunkPath = "World/Chunks/GenericBends";
constexpr float FrameSeconds = 1.0f / 60.0f;

void Prepare() {
    // Installing the asset system and registering the game types happen once per process; what
    // follows the block runs for every benchmark.
    static bool installed = false;
    if (!installed) {
        const char* source = std::getenv("TRUCKGAME_SOURCE_DIR");
        // Without the environment variable, assets are looked up under the working directory.
        Folders::SetAssets(std::filesystem::path(source != nullptr ? source : ".") / "assets");
        Debug::SetEnabled(false);
        AssetCatalog::Load(Folders::Assets() / "catalog.json");
        AssetSystem::Install();
        RegisterGameTypes();
        installed = true;
    }
    Engine::Reset();
    AssetCatalog::Load(Folders::Assets() / "catalog.json");
    StaticSpawnWorld::ResetShared();
}

long RssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // substr(6) drops the six characters of "VmRSS:", then stol skips the blanks and stops before
    // the unit: "VmRSS:   2048 kB" gives 2048. If the file or the line is absent, the result is 0.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

std::size_t ObjectCount() {
    std::size_t count = 0;
    for (const Ref<GameObject>& root : SceneManager::GetActiveScene().GetRootGameObjects())
        if (root) count += root->GetComponentsInChildren<Transform>(true).size();
    return count;
}

// This thread's processor time in ms: unlike the wall clock it does not count the time the thread
// waits for a core, so a loaded machine moves it little.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// Takes the list by value because nth_element reorders it, so the caller's frame order stays
// intact. An even count gives the upper of the two middle values: for 1, 2, 3, 4 the index is 2
// and the result 3.
template <class T>
T Median(std::vector<T> values) {
    if (values.empty()) return T{};
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Baseline: the same template copied asynchronously and released, frame by frame.
void BM_PlainInstantiateAndRelease(benchmark::State& state) {
    Prepare();
    // ChunkPath has to be in the catalog, since the result is dereferenced here.
    const std::string guid = *AssetCatalog::GuidOf(ChunkPath);
    for (auto _ : state) {
        const InstantiateOperation operation = AssetSystem::InstantiateAsync(guid);
        Engine::Tick(FrameSeconds);
        AssetSystem::ReleaseInstance(operation.Result());
        Engine::Tick(FrameSeconds);
    }
}
BENCHMARK(BM_PlainInstantiateAndRelease)->Unit(benchmark::kMicrosecond);

// One chunk through its spawner: armed, entered, created, placed, initialised and released.
void BM_ChunkCycle(benchmark::State& state) {
    Prepare();
    const std::string guid = *AssetCatalog::GuidOf(ChunkPath);
    const Ref<WorldBuilder> builder = GameObject::Create("WorldBuilder")->AddComponent<WorldBuilder>();
    // This first chunk stays for the whole benchmark; its spawner is armed anew in every
    // iteration.
    const Ref<GameObject> host = builder->AddSingle(AssetReference(guid), true).Result();
    const Ref<StaticSpawnWorld> exit = host->GetComponent<ChunkController>()->nextChunkSpawner;
    const Ref<GameObject> truck = GameObject::Create("Probe");
    truck->SetTag("Player");
    const Ref<Physics::Collider> probe = truck->AddComponent<Physics::BoxCollider>();
    Ref<GameObject> placed;
    for (auto _ : state) {
        // Clears the mark of the previous entry, so that the same spawner can be entered again.
        exit->triggerEntered = false;
        exit->AddChunkWithTrigger(AssetReference(guid), false,
                                  [&](const AssetReference&, Ref<GameObject> chunk) {
                                      // The chunk is detached from its parent before it is
                                      // initialised. It is kept in placed so that the loop can
                                      // release it.
                                      chunk->transform()->SetParent(Ref<Transform>(), true);
                                      chunk->GetComponent<ChunkController>()->Initialize();
                                      placed = chunk;
                                  });
        exit->OnTriggerEnter(probe);
        // The frame has to run before RemoveSingle, which needs the chunk that the callback stores
        // in placed.
        Engine::Tick(FrameSeconds);
        builder->RemoveSingle(placed);
        Engine::Tick(FrameSeconds);
    }
}
BENCHMARK(BM_ChunkCycle)->Unit(benchmark::kMicrosecond);

// Builds one object of the "World" scene from its stored tree.
Ref<GameObject> FromWorldScene(const std::string& name) {
    const Json scene = Json::parse(std::ifstream(Folders::Assets() / "scenes" / "World.json"));
    // The first object with the name wins. An object without a name counts as empty, and if
    // nothing matches the result is an empty Ref.
    for (const Json& object : scene["objects"])
        if (object.value("name", "") == name) return InstantiateTemplate(object, "World.json");
    return {};
}

// An endless drive on the real chunks: the probe crosses the newest chunk's exit trigger each time
// it has driven that chunk's length at 100 km/h. Counters: objects, tracked instances and RSS at
// 10 km and at 50 km, and the longest frame.
void BM_EndlessDrive(benchmark::State& state) {
    for (auto _ : state) {
        Prepare();
        // The override lasts only while the two world objects are built; a setting read after
        // ClearOverrides no longer sees it.
        Settings::SetOverride("world.randomSeed", "77");
        FromWorldScene("WorldBuilder");
        const Ref<WorldManager> manager = FromWorldScene("WorldManager")->GetComponent<WorldManager>();
        Settings::ClearOverrides();
        const Ref<GameObject> truck = GameObject::Create("Probe");
        truck->SetTag("Player");
        const Ref<Physics::Collider> probe = truck->AddComponent<Physics::BoxCollider>();
        Engine::Tick(FrameSeconds);
        Engine::Tick(FrameSeconds);
        const float speed = 100.0f / 3.6f;
        // A nextTrigger of 0 makes the first frame that finds a chunk record fire its exit. The
        // distance is only a number here: the loop itself never moves the probe.
        double driven = 0.0, nextTrigger = 0.0;
        bool measured10 = false;
        // Every frame's wall and processor time: the longest beside the median frame of the same drive.
        std::vector<double> frameMs, frameCpuMs;
        // 100 km/h is about 27.8 m/s, or 0.463 m per frame, so 50 km takes about 108,000 frames.
        // Reserving 110,000 keeps the lists from reallocating during the drive.
        frameMs.reserve(110000);
        frameCpuMs.reserve(110000);
        while (driven < 50000.0) {
            driven += speed * FrameSeconds;
            if (driven >= nextTrigger && !manager->realtimeChunkData.empty()) {
                const Ref<ChunkController> newest = manager->realtimeChunkData.back().controller;
                // Adds to the planned distance, not to driven, so the part of a frame driven past
                // a trigger does not add up. With 100 m chunks the triggers stay at 0, 100 and 200
                // m. The length is taken before the trigger fires, while this record is still the
                // newest.
                nextTrigger += Vector3::Distance(newest->entry()->position(), newest->exit()->position());
                if (const Ref<StaticSpawnWorld> exit = newest->exitSpawner()) exit->OnTriggerEnter(probe);
            }
            // The processor clock is read outside the wall clock pair, so its figure also covers
            // storing the wall time. Work done on other threads is not in it.
            const double cpuBegin = ThreadCpuMs();
            const auto begin = std::chrono::steady_clock::now();
            Engine::Tick(FrameSeconds);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            frameCpuMs.push_back(ThreadCpuMs() - cpuBegin);
            // The flag limits this to one sample, at the first frame that reaches 10 km.
            if (!measured10 && driven >= 10000.0) {
                measured10 = true;
                state.counters["objects10km"] = double(ObjectCount());
                state.counters["tracked10km"] = double(AssetSystem::TrackedCount());
                state.counters["rssKb10km"] = double(RssKb());
            }
        }
        state.counters["objects50km"] = double(ObjectCount());
        state.counters["tracked50km"] = double(AssetSystem::TrackedCount());
        state.counters["rssKb50km"] = double(RssKb());
        state.counters["records"] = double(manager->realtimeChunkData.size());
        state.counters["longestFrameMs"] = *std::max_element(frameMs.begin(), frameMs.end());
        state.counters["medianFrameMs"] = Median(frameMs);
        // Found separately from the longest wall time, so the two may come from different frames.
        state.counters["longestFrameCpuMs"] = *std::max_element(frameCpuMs.begin(), frameCpuMs.end());
        state.counters["medianFrameCpuMs"] = Median(frameCpuMs);
    }
}
// One iteration is the whole drive, setup included, so the frame counters tell more than the
// reported time.
BENCHMARK(BM_EndlessDrive)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
