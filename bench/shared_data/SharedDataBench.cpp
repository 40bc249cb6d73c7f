// Protects the shared-data receive path: one run of 100 "Manager-Data-Change" commands over 20 keys,
// decoded, cached and delivered to its change events on the main thread, in ns per command. The
// codec's bare decode of the same run is measured beside it; the aim is under 3x the decode.
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerServices.h"
#include "multiplayer/transport/NetworkPackageReader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Orvex::MP;

namespace {

constexpr int Keys = 20;
constexpr int CommandsPerRun = 100;

// The services layer's value conversion as far as this path needs it: the decoded value, copied.
class CopyingServices final : public MultiPlayerServices {
public:
    void StatusCheck() override {}
    void LatencyCheck() override {}
    void CheckSSL(const std::string&, std::function<void(bool)>) override {}
    void LocationRoutine() override {}
    void ResumableSessionCheck() override {}
    void UpdatePlayerInfo(std::int32_t, const nlohmann::json&, bool) override {}
    void UpdateTriggerCollider(const nlohmann::json&) override {}
    void UpdateStopSyncColliders(const nlohmann::json&) override {}
    void UpdateTeams(const nlohmann::json&) override {}
    void UpdateChannels(const nlohmann::json&) override {}
    void ParseInitialData(const nlohmann::json&, const nlohmann::json&,
                          std::map<std::string, NetValue>&) override {}
    std::optional<NetValue> ParseDataChange(const NetworkPackageReader& codec) override {
        return codec.Receive_Data;
    }
    void ParseDataChange(const NetworkPackageReader& codec, const std::string& key,
                         std::map<std::string, NetValue>& target) override {
        target[key] = codec.Receive_Data;
    }
};

// The index announcements (and the codec's dictionary) in a first run; the measured run holds only
// the changes: floats and ints alternating over the 20 keys.
struct Runs {
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> steady;
};

Runs MakeRuns(const char* command = "Manager-Data-Change") {
    NetworkPackage server;
    Runs runs;
    for (int key = 0; key < Keys; ++key) {
        server.CommandAdd("Manager-Data-Index", 0,
                          std::vector<std::string>{"key" + std::to_string(key), std::to_string(key + 1)});
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < CommandsPerRun; ++i) {
            const std::int32_t index = i % Keys + 1;
            if (i % 2 == 0) {
                server.CommandAdd(command, index, float(i) * 0.5f);
            } else {
                server.CommandAdd(command, index, std::int32_t{i});
            }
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

// On the main thread the dispatcher's posted steps run at once, so each iteration ends with the
// run's manager delivery done: 20 stores written and 20 event pairs raised.
void ManagerChangesToDeliveredEvents(benchmark::State& state) {
    Engine::Reset();
    Ref<GameObject> object = GameObject::Create("MultiPlayer");
    Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    mp->AttachServices(std::make_shared<CopyingServices>());
    std::int64_t events = 0;
    mp->onManagerDataAll += [&](std::string, NetValue, DataChangeType) { ++events; };
    mp->onManagerDataByName["key3"] += [&](NetValue, DataChangeType) { ++events; };
    const Runs runs = MakeRuns();
    MultiPlayerSession& session = mp->session();
    session.CommandProcess("tcp", mp->tcpNetworkPackage, runs.first);
    events = 0;
    for (auto _ : state) session.CommandProcess("tcp", mp->tcpNetworkPackage, runs.steady);
    if (events != std::int64_t(state.iterations()) * (Keys + 1))
        state.SkipWithError("events were not delivered");
    state.SetItemsProcessed(state.iterations() * CommandsPerRun);
    GameObject::DestroyImmediate(object);
}
BENCHMARK(ManagerChangesToDeliveredEvents);

// The dispatcher's own floor: the same run as "Counter" commands, which raise only the generic
// command events, so the shared-data share is the difference to the run above.
void CounterCommandsThroughTheDispatcher(benchmark::State& state) {
    Engine::Reset();
    Ref<GameObject> object = GameObject::Create("MultiPlayer");
    Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    const Runs runs = MakeRuns("Counter");
    MultiPlayerSession& session = mp->session();
    session.CommandProcess("tcp", mp->tcpNetworkPackage, runs.first);
    for (auto _ : state) session.CommandProcess("tcp", mp->tcpNetworkPackage, runs.steady);
    state.SetItemsProcessed(state.iterations() * CommandsPerRun);
    GameObject::DestroyImmediate(object);
}
BENCHMARK(CounterCommandsThroughTheDispatcher);

}  // namespace

BENCHMARK_MAIN();
