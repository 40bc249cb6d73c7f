/*
 * Checks how player updates change MultiPlayer's player list and which events they raise, in which
 * order. The fixture attaches a session and subscribes handlers that turn each event into a line
 * of text in trace. Tests send JSON through the session, run frames so that queued events are
 * raised, then compare trace and the stored record. Tests with several steps clear trace in
 * between, so that a comparison covers just the latest step.
 */
#include "multiplayer/services/ServicesSession.h"

#include "engine/core/Random.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/transport/Channel.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/Team.h"
#include "tests/support/EngineTestSupport.h"

#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Orvex::MP;
using Json = nlohmann::json;

namespace {

class PlayerListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const Ref<GameObject> object = GameObject::Create("Multiplayer");
        mp = object->AddComponent<MultiPlayer>();
        client = object->AddComponent<ServicesClient>();
        session = ServicesSession::Attach(*mp, *client);
        // Makes id 7 the local player, so records with other ids, such as 3, are not marked as me.
        mp->playerInfo.playerServerId = 7;
        auto& events = session->events;
        events.OnPlayerJoin += [this](PlayerEvents::Player p) { trace.push_back("join " + p->name); };
        events.OnPlayerInfoUpdateAll +=
            [this](PlayerEvents::Player, std::string name, Json) { trace.push_back("all " + name); };
        // Handlers by member name live in a list of name and action pairs, so the entry is created
        // before a handler can be added to it. Just "name" is registered, hence a "byName" entry
        // appears for that member alone.
        events.OnPlayerInfoUpdateByName.emplace_back("name", Action<PlayerEvents::Player, Json>());
        events.OnPlayerInfoUpdateByName.back().second +=
            [this](PlayerEvents::Player, Json value) { trace.push_back("byName " + value.dump()); };
        events.onPlayerDataAll += [this](PlayerEvents::Player, std::string name, NetValue, DataChangeType) {
            trace.push_back("data " + name);
        };
        // Notes the list size at the moment of the event, which shows whether a deleted record was
        // already out of the list by then.
        events.OnPlayerLeave += [this](PlayerEvents::Player p, LeaveReason, bool deleted) {
            trace.push_back(std::string("leave ") + (deleted ? "deleted " : "kept ") +
                            std::to_string(mp->playerList.size()));
            (void)p;
        };
        Frame();
    }
    void TearDown() override {
        // The session is released before the base class tears the engine down, the reverse of the
        // order in SetUp.
        session.reset();
        EngineTest::TearDown();
    }
    // As the receive thread does: from another thread, then the frames that drain the queue.
    void FromReceiveThread(std::int32_t id, const Json& player) {
        std::thread([&] { session->UpdatePlayerInfo(id, player, false); }).join();
        for (int i = 0; i < 4; ++i) Frame(0.05f);
    }
    // Gives null when the id has no record. The shared pointer keeps a record readable even after
    // it leaves the list.
    std::shared_ptr<PlayerInfo> Record(std::int32_t id) {
        for (const auto& [key, player] : mp->playerList)
            if (key == id) return player;
        return nullptr;
    }

    Ref<MultiPlayer> mp;
    Ref<ServicesClient> client;
    std::shared_ptr<ServicesSession> session;
    // Filled by the handlers in the order events are raised. It has no lock, so it relies on the
    // handlers running on the test's own thread.
    std::vector<std::string> trace;
};

TEST_F(PlayerListTest, ANewPlayerIsAddedAndJoinsAfterItsUpdateEvents) {
    // Starts the thread itself instead of using FromReceiveThread, because trace has to be
    // inspected after the update and before the first frame.
    std::thread([&] {
        session->UpdatePlayerInfo(
            3, {{"name", "Ana"}, {"data", {{"cargo", "milk"}}}, {"dataType", {{"cargo", "string"}}}}, false);
    }).join();
    EXPECT_TRUE(trace.empty()) << "events wait for the main thread";
    for (int i = 0; i < 4; ++i) Frame(0.05f);
    // The interface's JSON keeps members in name order.
    EXPECT_EQ(trace, (std::vector<std::string>{"data cargo", "byName \"Ana\"", "all data", "all dataType",
                                               "all name", "join Ana"}));
    const auto ana = Record(3);
    ASSERT_TRUE(ana);
    // The object carried no status, so this is the value a new record starts with.
    EXPECT_EQ(ana->status, "Unknown");
    EXPECT_FALSE(ana->me);
    ASSERT_EQ(ana->playerData.size(), 1u);
    EXPECT_EQ(std::get<std::string>(ana->playerData[0].second), "milk");
}

TEST_F(PlayerListTest, JoinIsRaisedForUnknownOrInactivePlayersOnly) {
    FromReceiveThread(3, {{"name", "Ana"}, {"active", true}});
    trace.clear();
    // The record exists and is active, so the same name again raises the update events but no
    // join.
    FromReceiveThread(3, {{"name", "Ana"}});
    EXPECT_EQ(trace, (std::vector<std::string>{"byName \"Ana\"", "all name"}));
    FromReceiveThread(3, {{"active", false}});
    // Drops what the deactivation raised, so the last entry checked below can come only from the
    // next update.
    trace.clear();
    FromReceiveThread(3, {{"active", ""}, {"name", "Ana"}});
    EXPECT_FALSE(Record(3)->active) << "an empty text leaves the flag";
    EXPECT_EQ(trace.back(), "join Ana") << "an inactive player joins again";
}

TEST_F(PlayerListTest, AMalformedPlayerObjectChangesNothing) {
    FromReceiveThread(3, {{"name", "Ana"}, {"active", true}, {"social", {{"chat", "ana1"}}}});
    // Most entries pair a readable new name with one unreadable member, so a partly applied object
    // would show up as a record called "New". The others spoil the name itself or the whole value.
    const std::vector<Json> malformed = {
        {{"name", "New"}, {"channels", "road"}},
        {{"name", "New"}, {"active", "maybe"}},
        {{"name", "New"}, {"serverId", "x"}},
        {{"name", "New"}, {"social", Json::array({1})}},
        {{"name", "New"}, {"data", {{"pos", "text"}}}, {"dataType", {{"pos", "Vector3"}}}},
        {{"name", "New"}, {"team", 5}},
        {{"name", Json::object()}},
        {{"name", "New"}, {"joinTime", "tomorrow"}},
        {{"name", "New"}, {"latencyAvg", "fast"}},
        Json::array({1, 2}),
    };
    for (const Json& player : malformed) {
        trace.clear();
        // The same object goes to a known id and to an unknown one: the first must keep its
        // record, the second must not gain one, and neither may raise an event.
        FromReceiveThread(3, player);
        FromReceiveThread(9, player);
        const auto ana = Record(3);
        EXPECT_EQ(ana->name, "Ana") << player.dump();
        EXPECT_EQ(ana->social.at("chat"), "ana1") << player.dump();
        EXPECT_FALSE(Record(9)) << "no record for an id first seen in a malformed object: " << player.dump();
        EXPECT_TRUE(trace.empty()) << player.dump();
    }
}

TEST_F(PlayerListTest, TeamsChannelsAndSocialHandles) {
    auto road = std::make_shared<Channel>();
    road->name = "road";
    auto radio = std::make_shared<Channel>();
    radio->name = "radio";
    mp->channels = {road, radio};
    auto blue = std::make_shared<Team>();
    blue->name = "blue";
    mp->teams = {blue};

    // The unknown "nowhere" is dropped while the repeated "road" is kept twice, giving two
    // channels. The pointers are compared, so the record must share MultiPlayer's own Channel and
    // Team objects.
    FromReceiveThread(
        7, {{"team", "blue"}, {"channels", {"road", "nowhere", "road"}}, {"social", {{"a", "1"}}}});
    const auto me = Record(7);
    ASSERT_TRUE(me);
    EXPECT_TRUE(me->me);
    EXPECT_EQ(me->team, blue);
    // Id 7 is the local player, so its team and channels also become the current ones.
    EXPECT_EQ(mp->currentTeam, blue);
    EXPECT_EQ(me->channels, (std::vector<std::shared_ptr<Channel>>{road, road}));
    EXPECT_EQ(mp->currentChannels.size(), 2u);

    // "red" matches no team, so the record gets a new nameless team that is not added to
    // mp->teams. An empty social object clears the stored handles instead of leaving them.
    FromReceiveThread(7, {{"team", "red"}, {"social", Json::object()}});
    ASSERT_TRUE(me->team);
    EXPECT_EQ(me->team->name, "");
    EXPECT_NE(me->team, blue);
    EXPECT_EQ(mp->currentTeam->name, "") << "an unknown team gives a fresh empty one";
    EXPECT_EQ(mp->teams.size(), 1u);
    EXPECT_TRUE(me->social.empty());
    // The update changed the existing record in place, so the pointer taken earlier is still the
    // local player's.
    EXPECT_EQ(session->GetThisPlayerInfo(), me);
}

TEST_F(PlayerListTest, ListMembersThatAreNoDecimalIdsAreSkipped) {
    // A key that is not a number costs just its own entry: "x7" and the empty key are passed over,
    // while "12" after them is still read.
    session->UpdatePlayers({{"3", {{"name", "Ana"}}},
                            {"x7", {{"name", "Bad"}}},
                            {"", {{"name", "Bad"}}},
                            {"12", {{"name", "Bo"}}}});
    Frame(0.05f);
    ASSERT_EQ(mp->playerList.size(), 2u);
    EXPECT_TRUE(Record(3) && Record(3)->name == "Ana");
    EXPECT_TRUE(Record(12) && Record(12)->name == "Bo");
}

TEST_F(PlayerListTest, LeaveKeepsOrRemovesTheRecord) {
    FromReceiveThread(3, {{"name", "Ana"}, {"active", true}});
    FromReceiveThread(4, {{"name", "Bo"}, {"active", true}});
    trace.clear();
    // Called on the test's thread, and the leave event is checked without running a frame, so it
    // is raised within the call. The record stays, giving a size of 2, and takes active from the
    // object.
    session->LeavePlayer(3, {{"active", false}}, false, LeaveReason::Disconnect);
    EXPECT_EQ(trace.back(), "leave kept 2");
    EXPECT_FALSE(Record(3)->active);
    // The object names server id 99 while the call is for player 4, so its members must not be
    // applied or appear in any event. Removal happens before the event, which therefore sees a
    // size of 1.
    session->LeavePlayer(4, {{"serverId", 99}, {"name", "Impostor"}}, true, LeaveReason::Kick);
    EXPECT_EQ(trace.back(), "leave deleted 1") << "the record is gone when the leave is raised";
    EXPECT_FALSE(Record(4));
    for (const auto& line : trace)
        EXPECT_EQ(line.find("Impostor"), std::string::npos) << "another player's object";
}

TEST_F(PlayerListTest, MutatedConnectRepliesNeverCrash) {
    const Json valid = {{"3",
                         {{"serverId", 3},
                          {"name", "Ana"},
                          {"active", true},
                          {"joinTime", 1700000000},
                          {"team", "blue"},
                          {"channels", {"road"}},
                          {"social", {{"chat", "a"}}},
                          {"data", {{"speed", 12.5}}},
                          {"dataType", {{"speed", "float"}}}}}};
    const std::vector<Json> junk = {nullptr,        1,         -1, 1e300, "", "x", true, Json::array(),
                                    Json::object(), {{"x", 1}}};
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        Json reply = valid;
        Json& player = reply["3"];
        // Exactly one of the nine members is replaced, so "data" and "dataType" can disagree, for
        // example values that remain while their type table has become null.
        auto it = player.begin();
        std::advance(it, random() % player.size());
        *it = junk[random() % junk.size()];
        // In about a quarter of the rounds a whole entry with a key from "0" to "4" is junk as
        // well. Key "3" overwrites the player just mutated; the others add a second entry.
        if (random() % 4 == 0) reply[std::to_string(random() % 5)] = junk[random() % junk.size()];
        session->UpdatePlayers(reply);
        Frame(0.05f);
    }
    // Reaching this point is the whole check; no state is compared, since the records left by
    // these rounds vary.
    SUCCEED();
}

}  // namespace
