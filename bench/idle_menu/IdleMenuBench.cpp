// The cost of a frame of the idle main menu against an empty frame of the engine.
// Budget: IdleMenuFrame within 1.5 times EmptyFrame.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;

// A data folder of the run's own, removed at exit.
struct DataFolder {
    DataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "truckgame-idle-menu-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// The game's start without a window: the real assets and settings, a data folder of its own.
void PrepareGame() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    if (const char* source = std::getenv("TRUCKGAME_SOURCE_DIR"))
        Folders::SetAssets(std::filesystem::path(source) / "assets");
    static DataFolder data;
    if (!data.path.empty()) Folders::SetPersistentData(data.path);
    Settings::Load(Folders::Assets() / "config" / "settings.json");
    Debug::SetEnabled(false);
    AssetSystem::Install();
    RegisterGameTypes();
}

void EmptyFrame(benchmark::State& state) {
    PrepareGame();
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("Empty"));
    Engine::Tick(FrameSeconds);
    for (auto _ : state) Engine::Tick(FrameSeconds);
    Engine::Reset();
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

// The menu after its opening animations have settled (ten seconds of frames).
void IdleMenuFrame(benchmark::State& state) {
    PrepareGame();
    Engine::Reset();
    SceneManager::LoadScene("Start");
    for (int frame = 0; frame < 600; ++frame) Engine::Tick(FrameSeconds);
    if (SceneManager::GetActiveScene().name() != "Start")
        state.SkipWithError("the scene \"Start\" did not load");
    for (auto _ : state) Engine::Tick(FrameSeconds);
    Engine::Reset();
}
BENCHMARK(IdleMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
