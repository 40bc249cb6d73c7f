/*
 * Measures what the services glue costs, once per logged event and once per frame. The event cost
 * is taken apart in three layers: through ServicesManager, through Analytics directly, and as a
 * bare write of the same line to a file. The frame cost is compared with a scene holding one empty
 * behaviour, with and without the connectivity watch. Folders, settings overrides and the engine
 * are shared by the whole process, so the setup functions run before the timed loops and replace
 * what an earlier benchmark left.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/InternetStatus.h"
#include "game/ServicesManager.h"

namespace {

using Orvex::ServicesManager;

constexpr float FrameSeconds = 1.0f / 60.0f;
// One iteration of a frame benchmark covers 10000 ticks, about 167 simulated seconds. A reported
// time of 5 ms therefore means 0.5 microseconds per frame.
constexpr int Frames = 10000;

// A behaviour with a frame step that does nothing: the baseline of a frame with one component.
class EmptyBehaviour : public Behaviour {
protected:
    void Update() override {}
};

// Points the data folder at a new temporary directory and then reopens the preferences, in that
// order, so they are read from the new place. If the directory cannot be made, it returns an empty
// path before touching either.
std::filesystem::path MakeDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "truckgame-bench-glue-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    Folders::SetPersistentData(pattern);
    PlayerPrefs::Reopen();
    return pattern;
}

// A fresh engine with the glue in the menu scene, its analytics check passed and consent given.
void StartGlue() {
    Engine::Reset();
    ServicesManager::ResetProcessState();
    // The overrides are set before the ServicesManager is created, so the consent answer and
    // reachability mode are already there when it starts.
    Settings::SetOverride("services.consent.answer", "accept");
    Settings::SetOverride("services.reachability", "local");
    Orvex::EncryptedPrefs::CloseForTests();
    SceneManager::SetActiveScene(SceneManager::CreateScene("Start"));
    GameObject::Create("Services")->AddComponent<ServicesManager>();
    // Alternates waiting for the analytics checks with a frame, so a finished check can be picked
    // up on the main thread. Five rounds is a fixed number and not a test of readiness;
    // LogAnalyticsEventGameStarted tests that itself.
    for (int i = 0; i < 5; ++i) {
        Analytics::WaitForChecks();
        Engine::Tick(FrameSeconds);
    }
}

// Twelve pairs, all passed as text, numbers and flags included. The three event benchmarks share
// them so that they log an event of the same size.
std::vector<AnalyticsParameter> RunParameters() {
    return {{"vehicle", "rt_legend"},  {"multiplayer", "false"},
            {"players", "1"},          {"theme", "Countryside"},
            {"time", "Day"},           {"weather", "Clear"},
            {"duration", "0"},         {"traffic_amount", "24"},
            {"traffic_skins", "true"}, {"traffic_collision", "true"},
            {"camera", "ThirdPerson"}, {"orientation", "Portrait"}};
}

void LogAnalyticsEventGameStarted(benchmark::State& state) {
    const auto folder = MakeDataFolder();
    StartGlue();
    const Ref<ServicesManager> glue = ServicesManager::Instance();
    // Without this check, a glue that was not ready or had no consent could turn events away
    // early, and the loop would time the refusal instead of the logging.
    if (!glue || !glue->analyticsReady() || !ServicesManager::ConsentGiven()) {
        state.SkipWithError("the glue did not get ready");
        return;
    }
    const auto parameters = RunParameters();
    for (auto _ : state) ServicesManager::LogAnalyticsEvent("game_started", "Game started", parameters);
    Engine::Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(LogAnalyticsEventGameStarted)->Unit(benchmark::kMicrosecond);

// The analytics service's own cost of the same event, without the glue's checks in front of it.
void AnalyticsLogEventAlone(benchmark::State& state) {
    const auto folder = MakeDataFolder();
    const auto parameters = RunParameters();
    for (auto _ : state) Analytics::LogEvent("game_started", parameters);
    std::filesystem::remove_all(folder);
}
BENCHMARK(AnalyticsLogEventAlone)->Unit(benchmark::kMicrosecond);

// The floor for logging an event: one real event is logged, its line is read back from the file,
// and the loop appends those bytes with a single write call each time. No formatting or parameter
// handling is timed.
void AppendLineOneWrite(benchmark::State& state) {
    const auto folder = MakeDataFolder();
    Analytics::LogEvent("game_started", RunParameters());
    std::ifstream in(folder / Analytics::FileName);
    std::string line;
    std::getline(in, line);
    // getline drops the line ending, so it is put back to make the written bytes match a full
    // line.
    line += '\n';
    const int fd = ::open((folder / Analytics::FileName).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    for (auto _ : state) benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
    ::close(fd);
    std::filesystem::remove_all(folder);
}
BENCHMARK(AppendLineOneWrite)->Unit(benchmark::kMicrosecond);

void GlueFrames(benchmark::State& state) {
    const auto folder = MakeDataFolder();
    StartGlue();
    for (auto _ : state)
        for (int i = 0; i < Frames; ++i) Engine::Tick(FrameSeconds);
    // The engine is reset before the folder is deleted, so the glue is gone before its files are.
    Engine::Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(GlueFrames)->Unit(benchmark::kMillisecond);

void EmptyBehaviourFrames(benchmark::State& state) {
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("Start"));
    GameObject::Create("Empty")->AddComponent<EmptyBehaviour>();
    // One untimed frame takes the behaviour's first-frame work out of the measurement.
    Engine::Tick(FrameSeconds);
    for (auto _ : state)
        for (int i = 0; i < Frames; ++i) Engine::Tick(FrameSeconds);
    Engine::Reset();
}
BENCHMARK(EmptyBehaviourFrames)->Unit(benchmark::kMillisecond);

// The empty behaviour beside the connectivity watch the glue listens to: what of the glue's frame
// cost is the watch's.
void EmptyBehaviourWithConnectivityWatchFrames(benchmark::State& state) {
    Engine::Reset();
    Settings::SetOverride("services.reachability", "local");
    SceneManager::SetActiveScene(SceneManager::CreateScene("Start"));
    GameObject::Create("Empty")->AddComponent<EmptyBehaviour>();
    // Called for its effect and not its result: asking for the instance brings the connectivity
    // watch into being. It comes before the untimed frame, so the watch's first frame is not
    // measured either.
    Orvex::InternetStatus::Instance();
    Engine::Tick(FrameSeconds);
    for (auto _ : state)
        for (int i = 0; i < Frames; ++i) Engine::Tick(FrameSeconds);
    Engine::Reset();
}
BENCHMARK(EmptyBehaviourWithConnectivityWatchFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
