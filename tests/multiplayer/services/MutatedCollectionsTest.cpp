/*
 * Feeds ServicesSession's update calls with valid JSON in which one randomly chosen node has been
 * replaced. Each round copies the valid value, mutates the copy, hands it over from a second
 * thread, joins that thread and runs a frame before looking at the MultiPlayer component. The
 * state carries over from round to round, so expectations are relative to the previous round. The
 * first test judges by collection sizes, the second by the name of the stored player.
 */
#include "engine/physics/Collider.h"
#include "multiplayer/services/PlayerChange.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"

#include <random>
#include <thread>

using namespace Orvex::MP;
using Json = nlohmann::json;

namespace {

// Every node of the value, so a mutation can pick any of them.
void Collect(Json& value, std::vector<Json*>& nodes) {
    // The parent goes in before its children, so index 0 is always the root; the player test
    // relies on this to spare it. The pointers reach into the value itself and must not be used
    // once a node above them has been replaced.
    nodes.push_back(&value);
    if (value.is_structured())
        for (auto& child : value) Collect(child, nodes);
}

// Covers each JSON kind a reader may meet in the wrong place, with -1.0e30 lying far outside any
// integer field's range. The empty object is the default case, for a remainder of 7.
Json RandomValue(std::mt19937& random) {
    switch (random() % 8) {
        case 0:
            return nullptr;
        case 1:
            return "text";
        case 2:
            return -1.0e30;
        case 3:
            return true;
        case 4:
            return Json::array({1, "x"});
        case 5:
            return Json::object({{"x", "1"}});
        case 6:
            return -3;
        default:
            return Json::object();
    }
}

class MutatedCollectionsTest : public EngineTest {};

// Mutated server values never crash an update, and each update either applies whole (one entry per
// member) or changes nothing.
TEST_F(MutatedCollectionsTest, MutatedValuesApplyWholeOrNotAtAll) {
    const Ref<GameObject> object = GameObject::Create("Multiplayer");
    const Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    const Ref<ServicesClient> client = object->AddComponent<ServicesClient>();
    const std::shared_ptr<ServicesSession> session = ServicesSession::Attach(*mp, *client);
    Frame();
    const Json vec = {{"x", 1}, {"y", 2}, {"z", 3}};
    const Json volumes = {
        {"Gate", {{"position", vec}, {"boxCollider", {{"center", vec}, {"size", vec}}}}},
        {"Pit", {{"localRotation", vec}, {"sphereCollider", {{"center", vec}, {"radius", 2}}}}},
    };
    const Json teams = {
        {"Red", {{"spawnRandom", true}, {"spawnPoints", {{{"name", "A"}, {"localScale", vec}}}}}},
        {"Blue", Json::object()}};
    const Json channels = {"road", "radio"};

    // A fixed seed makes the mutation sequence the same on each run, so a round number in a
    // failure message can be reproduced.
    std::mt19937 random(20261228);
    for (int round = 0; round < 300; ++round) {
        // Selects the update call and is also the index into before and after: 0 teams, 1 trigger
        // colliders, 2 stop-sync colliders, 3 channels. Both collider calls take the volumes
        // value.
        const int which = round % 4;
        Json value = which == 0 ? teams : which == 3 ? channels : volumes;
        std::vector<Json*> nodes;
        // The root can be picked too. For channels there are three nodes, the array and its two
        // strings, so about one mutation in three replaces the whole list.
        Collect(value, nodes);
        *nodes[random() % nodes.size()] = RandomValue(random);
        // Measured anew each round, because an earlier round that applied has already changed the
        // sizes.
        const std::size_t before[] = {mp->teams.size(), mp->triggerColliders.size(),
                                      mp->stopSyncColliders.size(), mp->channels.size()};
        // The lambda holds value by reference, so the join must come before value goes out of
        // scope, and before the frame whose result is checked.
        std::thread([&] {
            if (which == 0) session->UpdateTeams(value);
            if (which == 1) session->UpdateTriggerCollider(value);
            if (which == 2) session->UpdateStopSyncColliders(value);
            if (which == 3) session->UpdateChannels(value);
        }).join();
        Frame(0.05f);
        const std::size_t after[] = {mp->teams.size(), mp->triggerColliders.size(),
                                     mp->stopSyncColliders.size(), mp->channels.size()};
        // The check for a structured value matters because size() gives 1 for a string or number.
        // A root turned into "text" must count as 0 entries, while one turned into [1, "x"] counts
        // as 2.
        const std::size_t whole = value.is_structured() ? value.size() : 0;
        // Both outcomes are accepted since a mutation may leave the value readable. With 2 entries
        // before and 1 in the mutated value, 2 or 1 passes and anything else means a partial
        // update.
        EXPECT_TRUE(after[which] == before[which] || after[which] == whole)
            << "round " << round << ": " << value.dump() << " left " << after[which] << " entries";
        // An update must leave the three collections it was not aimed at untouched.
        for (int other = 0; other < 4; ++other) {
            if (other != which) {
                EXPECT_EQ(after[other], before[other]) << "round " << round;
            }
        }
    }
    Frame();
}

// Mutated player objects (data values through the typed conversion included) never crash an update:
// an object that reads applies, one that does not leaves the record as it was.
TEST_F(MutatedCollectionsTest, MutatedPlayerObjectsApplyWholeOrNotAtAll) {
    const Ref<GameObject> object = GameObject::Create("Multiplayer");
    const Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    const Ref<ServicesClient> client = object->AddComponent<ServicesClient>();
    const std::shared_ptr<ServicesSession> session = ServicesSession::Attach(*mp, *client);
    Frame();
    const Json player = {
        {"serverId", 5},
        {"name", "Ann"},
        {"active", true},
        {"team", "Red"},
        {"channels", {"road"}},
        {"latencyAvg", 12.5},
        {"joinTime", 1700000000},
        {"social", {{"club", "haulers"}}},
        {"data", {{"fuel", "12"}, {"pos", {{"x", 1}, {"y", 2}, {"z", 3}}}, {"cargo", {{"goods", "Timber"}}}}},
        {"dataType", {{"fuel", "int"}, {"pos", "Vector3"}, {"cargo", "Orvex.GameManager"}}},
    };
    std::mt19937 random(7);
    // Name the record should have now. It stays empty until a first object reads, which matches
    // the empty string used below for an empty player list.
    std::string name = "";
    for (int round = 0; round < 300; ++round) {
        Json value = player;
        std::vector<Json*> nodes;
        // Starting at index 1 spares the root, so value is still an object when its "name" member
        // is assigned next. That assignment also undoes a mutation that hit the name.
        Collect(value, nodes);
        *nodes[1 + random() % (nodes.size() - 1)] = RandomValue(random);
        value["name"] = "Ann " + std::to_string(round);  // the name tells which object applied
        // The expectation comes from the same reader applied to the same value. If round 0 reads
        // and round 1 does not, the record must still be called "Ann 0" after round 1.
        const bool reads = PlayerChange::Read(value).Ok();
        std::thread([&] { session->UpdatePlayerInfo(5, value, false); }).join();
        Frame(0.05f);
        if (reads) name = value["name"].get<std::string>();
        // Every update passes id 5, so even a mutated "serverId" inside the object must not create
        // a second record.
        ASSERT_LE(mp->playerList.size(), 1u);
        const std::string now = mp->playerList.empty() ? std::string() : mp->playerList[0].second->name;
        EXPECT_EQ(now, name) << "round " << round << ": " << value.dump();
    }
}

}  // namespace
