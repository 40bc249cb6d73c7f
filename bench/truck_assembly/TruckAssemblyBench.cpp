#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"
#include "truck/LoadVehicle.h"

namespace {

constexpr const char* Scania = "Vehicle/Truck/Scania/R-S-2016/Truck";

void Prepare() {
    if (const char* source = std::getenv("TRUCKGAME_SOURCE_DIR"))
        Folders::SetAssets(std::filesystem::path(source) / "assets");
    Debug::SetEnabled(false);
    AssetSystem::Install();
    RegisterGameTypes();
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
    // The template and the shared libraries are read from disk once, as in the game.
    Object::DestroyImmediate(AssetSystem::Instantiate(Scania));
}

// The baseline: a copy of the Scania 8x4 template as it is stored.
void BM_InstantiateTemplate(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        const Ref<GameObject> truck = AssetSystem::Instantiate(Scania);
        benchmark::DoNotOptimize(truck.Get());
        state.PauseTiming();
        Object::DestroyImmediate(truck);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMillisecond);

// A configured truck: the copy, Load (records, engine, variants, skin, wheels, accessories) and
// LoadBars (bar set, lamps, plates).
void BM_InstantiateAndLoadWithBars(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        const Ref<GameObject> truck = AssetSystem::Instantiate(Scania);
        const Ref<Orvex::LoadVehicle> loader = truck->GetComponent<Orvex::LoadVehicle>();
        loader->Load();
        loader->LoadBars();
        benchmark::DoNotOptimize(truck.Get());
        state.PauseTiming();
        Object::DestroyImmediate(truck);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateAndLoadWithBars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
