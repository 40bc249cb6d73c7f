// Protects the dispatcher's budget: a run of 60 position commands, decoded and routed on a receive
// thread up to their posted main-thread steps, costs under 200 ns per command (release build). The
// codec's bare decode of the same run is measured beside it, so the dispatcher's own share shows.
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Orvex::MP;

namespace {

constexpr int CommandsPerRun = 60;

// Two packets of the same 60 position commands: the first carries the announcements, the second
// (the one measured) only the commands, as a synchronisation tick after the first does.
struct Runs {
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> steady;
};

Runs MakeRuns() {
    NetworkPackage server;
    Runs runs;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= CommandsPerRun; ++i) {
            server.CommandAdd("GameObject-PositionXYZ", i, Vector3(i * 1.5f, 2.25f, -i * 0.75f));
        }
        const auto bytes = server.CommandFinish(true);
        (pass == 0 ? runs.first : runs.steady).assign(bytes.begin(), bytes.end());
        server.CommandBegin();
    }
    return runs;
}

void DecodeOnly(benchmark::State& state) {
    const Runs runs = MakeRuns();
    NetworkPackage client;
    auto parse = [&](const std::vector<std::uint8_t>& run) {
        int commands = 0;
        if (client.ReceiveBegin(run)) {
            while (client.ReceiveParse(false)) commands += client.Receive_Command.empty() ? 0 : 1;
        }
        return commands;
    };
    parse(runs.first);
    for (auto _ : state) benchmark::DoNotOptimize(parse(runs.steady));
    state.SetItemsProcessed(state.iterations() * CommandsPerRun);
}
BENCHMARK(DecodeOnly);

void CommandProcessOnAReceiveThread(benchmark::State& state) {
    Engine::Reset();
    Ref<GameObject> object = GameObject::Create("MultiPlayer");
    Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    const std::int32_t mainThread = MainThreadQueue::CurrentThreadId();
    const Runs runs = MakeRuns();
    MultiPlayerSession& session = mp->session();
    // This thread plays the receive thread: posted steps queue for the main thread.
    MainThreadQueue::SetMainThreadId(mainThread + 1000000);
    session.CommandProcess("tcp", mp->tcpNetworkPackage, runs.first);
    int runsSinceDrain = 0;
    for (auto _ : state) {
        session.CommandProcess("tcp", mp->tcpNetworkPackage, runs.steady);
        if (++runsSinceDrain == 64) {
            state.PauseTiming();
            MainThreadQueue::SetMainThreadId(mainThread);
            (void)MainThreadQueue::Drain();
            MainThreadQueue::SetMainThreadId(mainThread + 1000000);
            runsSinceDrain = 0;
            state.ResumeTiming();
        }
    }
    MainThreadQueue::SetMainThreadId(mainThread);
    (void)MainThreadQueue::Drain();
    state.SetItemsProcessed(state.iterations() * CommandsPerRun);
    Engine::Reset();
}
BENCHMARK(CommandProcessOnAReceiveThread);

}  // namespace

BENCHMARK_MAIN();
