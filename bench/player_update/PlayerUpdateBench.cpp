/*
 * Measures the two halves of handling a player list update separately: parsing its JSON text, and
 * applying the parsed tree to a session one player at a time. Both benchmarks take their input
 * from the same generated text, built before timing starts. The second needs an engine scene with
 * the multiplayer components, a session attached to them, and teams and channels whose names match
 * those in the update.
 */
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/Channel.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/Team.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace Orvex::MP;
using Json = nlohmann::json;

namespace {

constexpr int Players = 32;

// One "Player-List-Update": 32 players with every member and an 8-entry data block each.
std::string UpdateText() {
    Json list = Json::object();
    for (int i = 0; i < Players; ++i) {
        Json data = Json::object(), types = Json::object();
        // Even entries are numbers and odd ones strings, with the matching type name under the
        // same key in `types`: d = 2 stores 3.0 as "float", d = 3 stores "cargo 3" as "string".
        for (int d = 0; d < 8; ++d) {
            const std::string key = "value" + std::to_string(d);
            if (d % 2 == 0) {
                data[key] = d * 1.5;
                types[key] = "float";
            } else {
                data[key] = "cargo " + std::to_string(d);
                types[key] = "string";
            }
        }
        // The key repeats the server id as text, so player 0 is listed under "100". Brace depth
        // decides the JSON shape: the channels' two plain strings become an array, while the
        // doubly braced social entry becomes an object with one member. Player 0 is the session
        // owner, player 1 the manager, and the teams alternate.
        list[std::to_string(100 + i)] = {{"serverId", 100 + i},
                                         {"clientId", "client-" + std::to_string(i)},
                                         {"name", "Driver " + std::to_string(i)},
                                         {"source", "Store"},
                                         {"version", "1.4"},
                                         {"avatar", "avatar3"},
                                         {"language", "en"},
                                         {"platform", "Linux"},
                                         {"deviceType", "Desktop"},
                                         {"deviceInfo", "8 cores"},
                                         {"rosette", "gold"},
                                         {"latencyAvg", 42.5},
                                         {"sessionOwner", i == 0},
                                         {"manager", i == 1},
                                         {"joinTime", 1700000000 + i},
                                         {"leaveTime", ""},
                                         {"leaveReason", "Null"},
                                         {"team", i % 2 ? "blue" : "red"},
                                         {"channels", {"road", "radio"}},
                                         {"active", true},
                                         {"status", "Ready"},
                                         {"social", {{"chat", "d" + std::to_string(i)}}},
                                         {"friend", false},
                                         {"requestFriendMe", false},
                                         {"requestFriendTo", false},
                                         {"ban", false},
                                         {"data", data},
                                         {"dataType", types}};
    }
    return list.dump();
}

void BM_ParseUpdateText(benchmark::State& state) {
    const std::string text = UpdateText();
    for (auto _ : state) {
        // The tree is also destroyed at the end of each pass, so the time covers freeing it as
        // well as building it.
        Json parsed = Json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * Players);  // one item per player
}
BENCHMARK(BM_ParseUpdateText);

void BM_UpdatePlayerInfo(benchmark::State& state) {
    Engine::Reset();
    const Ref<GameObject> object = GameObject::Create("Multiplayer");
    const Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    const Ref<ServicesClient> client = object->AddComponent<ServicesClient>();
    auto session = ServicesSession::Attach(*mp, *client);
    // These are the team names that UpdateText gives its players; the channels below follow the
    // same rule. Renaming one side alone would leave the update naming teams or channels that are
    // not in these lists.
    for (const char* name : {"red", "blue"}) {
        auto team = std::make_shared<Team>();
        team->name = name;
        mp->teams.push_back(team);
    }
    for (const char* name : {"road", "radio"}) {
        auto channel = std::make_shared<Channel>();
        channel->name = name;
        mp->channels.push_back(channel);
    }
    // Both handlers only count, which keeps listener work small. They capture the counter by
    // reference, so it has to outlive their use by the session.
    std::int64_t raised = 0;
    session->events.OnPlayerInfoUpdateAll += [&raised](PlayerEvents::Player, std::string, Json) { ++raised; };
    session->events.onPlayerDataAll +=
        [&raised](PlayerEvents::Player, std::string, NetValue, DataChangeType) { ++raised; };
    // Parsed once outside the loop, so that only applying the update is timed. The same values
    // arrive again from the second pass on.
    const Json update = Json::parse(UpdateText());
    for (auto _ : state) {
        // One pass makes 32 calls. The keys are decimal text, so std::stoi turns "100" back into
        // id 100.
        for (const auto& [id, player] : update.items())
            session->UpdatePlayerInfo(std::stoi(id), player, false);
    }
    benchmark::DoNotOptimize(raised);
    state.SetItemsProcessed(state.iterations() * Players);  // one item per player
    // The session was attached to the two components, so it is released before the engine reset.
    session.reset();
    Engine::Reset();
}
BENCHMARK(BM_UpdatePlayerInfo);

}  // namespace

BENCHMARK_MAIN();
