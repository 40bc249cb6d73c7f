/*
 * Times the developer console's handling of typed lines and the cost its log overlay adds to
 * logging, with a baseline for each; the help command is timed alone. The two command benchmarks
 * walk the same table and count one item per line, so their rates compare directly. The two log
 * benchmarks send identical messages through one helper and differ in who listens, and both reset
 * the engine before adding their listener.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/Debugger.h"
#include "game/DevConsoleBackend.h"

using namespace Orvex;

namespace {

// Lines of the console's table that reach no store, the scene or the profile.
const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = {"hello-world",
                                                   "HELLO-WORLD extra",
                                                   "",
                                                   "foo bar",
                                                   "add",
                                                   "add  money 5",
                                                   "add help",
                                                   "controls",
                                                   "controls vertical-tilt",
                                                   "event",
                                                   "event Police",
                                                   "orientation portrait",
                                                   "scene",
                                                   "scene foo",
                                                   "finish help"};
    return lines;
}

// The command list is refreshed before the loop, which keeps that cost out of the timing. One
// iteration applies all 15 lines, so the reported time is for the whole table while the item rate
// is per line.
void BM_ApplyCommand(benchmark::State& state) {
    DevConsoleBackend::RefreshCommandList();
    const auto& lines = Lines();
    for (auto _ : state) {
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(DevConsoleBackend::ApplyCommand(line, false));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ApplyCommand);

// The baseline: the same lines split at spaces and their first word looked up in a hash table.
void BM_SplitAndHashLookup(benchmark::State& state) {
    // The keys are matched case-sensitively, so "add" is a hit while "HELLO-WORLD" and "foo" are
    // misses; the loop pays for both outcomes.
    const std::unordered_map<std::string, int> table = {{"add", 0},         {"controls", 1},    {"event", 2},
                                                        {"finish", 3},      {"hello-world", 4}, {"help", 5},
                                                        {"orientation", 6}, {"scene", 7}};
    const auto& lines = Lines();
    for (auto _ : state) {
        for (const std::string& line : lines) {
            // The first token is read without a size check, so Split has to yield at least one
            // token for the empty line too.
            const Command::Tokens tokens = DevConsoleBackend::Split(line);
            benchmark::DoNotOptimize(table.find(tokens[0]));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_SplitAndHashLookup);

void BM_Help(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DevConsoleBackend::ApplyCommand("help", false));
}
BENCHMARK(BM_Help)->Unit(benchmark::kMicrosecond);

// Messages logged per iteration: a reported 1 ms means 10 ns a message.
constexpr int Messages = 100000;

void LogMessages(benchmark::State& state) {
    // Built once ahead of the loop, so constructing the string is not part of the measured cost.
    const std::string text = "[Traffic] vehicle 42 despawned behind the player";
    for (auto _ : state) {
        for (int i = 0; i < Messages; ++i) Debug::Log(text);
    }
    state.SetItemsProcessed(state.iterations() * Messages);
}

// The baseline: the log with one listener that does nothing.
void BM_LogWithEmptyListener(benchmark::State& state) {
    Engine::Reset();
    const int id = Debug::AddListener([](const std::string&, const std::string&, LogType) {});
    LogMessages(state);
    // Taken out by its id, so it does not go on listening during a later benchmark.
    Debug::RemoveListener(id);
}
BENCHMARK(BM_LogWithEmptyListener)->Unit(benchmark::kMillisecond);

void BM_LogWithOverlay(benchmark::State& state) {
    Engine::Reset();
    const Ref<Debugger> debugger = GameObject::Create("Debugger")->AddComponent<Debugger>();
    LogMessages(state);
    // Checked after timing: the run must leave exactly qsize entries in the overlay. Any other
    // number turns the result into an error, so a time measured without a working overlay is not
    // reported.
    if (debugger->Entries().size() != debugger->qsize) state.SkipWithError("the overlay heard no messages");
    Engine::Reset();
}
BENCHMARK(BM_LogWithOverlay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
