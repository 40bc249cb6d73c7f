/*
 * Checks how the services session replaces the channels and teams of a MultiPlayer with lists sent
 * by the server. Updates are handed over from a second thread, as received data would be, and
 * frames then run on the test's thread before the results are read. The listeners for both kinds
 * of change write into one shared list, each entry giving the number of records before and after,
 * such as "1->3".
 */
#include "engine/scene/Transform.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"

#include <string>
#include <thread>
#include <vector>

using namespace Orvex::MP;
using Json = nlohmann::json;

namespace {

class CollectionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const Ref<GameObject> object = GameObject::Create("Multiplayer");
        mp = object->AddComponent<MultiPlayer>();
        client = object->AddComponent<ServicesClient>();
        session = ServicesSession::Attach(*mp, *client);
        session->events.OnTeamsChange += [this](PlayerEvents::Teams before, PlayerEvents::Teams after) {
            changes.push_back(std::to_string(before.size()) + "->" + std::to_string(after.size()));
        };
        session->events.OnChannelsChange +=
            [this](PlayerEvents::Channels before, PlayerEvents::Channels after) {
                changes.push_back(std::to_string(before.size()) + "->" + std::to_string(after.size()));
            };
        Frame();
    }
    void TearDown() override {
        // The session is released first, before the engine teardown that follows, as it was
        // attached to components of the scene.
        session.reset();
        EngineTest::TearDown();
    }
    // The thread is joined before the first frame, so the call has ended and the test's locals
    // that it refers to are still alive. The four frames give the update 0.2 seconds of game time
    // to take effect.
    template <class F>
    void FromReceiveThread(F call) {
        std::thread(call).join();
        for (int i = 0; i < 4; ++i) Frame(0.05f);
    }
    // A star marks a channel that came from the server, so one comparison covers names, order and
    // origin.
    std::vector<std::string> ChannelNames() const {
        std::vector<std::string> names;
        for (const auto& c : mp->channels) names.push_back(c->name + (c->addedByServer ? "*" : ""));
        return names;
    }

    Ref<MultiPlayer> mp;
    Ref<ServicesClient> client;
    std::shared_ptr<ServicesSession> session;
    std::vector<std::string> changes;
};

// The road channel was declared beforehand and keeps its unmarked state. The update goes from one
// record to three, and the empty list that follows is a valid update which removes them.
TEST_F(CollectionsTest, ChannelsAreRebuiltFromTheServersList) {
    auto road = std::make_shared<Channel>();
    road->name = "road";
    mp->channels = {road};
    FromReceiveThread([&] { session->UpdateChannels(Json{"road", "road", "radio", "radio"}); });
    EXPECT_EQ(ChannelNames(), (std::vector<std::string>{"road", "radio*", "radio*"}))
        << "a known name twice leaves one, a new one twice leaves two";
    FromReceiveThread([&] { session->UpdateChannels(Json::array()); });
    EXPECT_TRUE(mp->channels.empty());
    EXPECT_EQ(changes, (std::vector<std::string>{"1->3", "3->0"}));
}

TEST_F(CollectionsTest, TeamsReplaceDeclaredOnesAndNameTheirSpawnPoints) {
    auto red = std::make_shared<Team>();
    red->name = "Red";
    const Ref<GameObject> declared = GameObject::Create("Declared spawn");
    red->spawnPoints.push_back(declared);
    mp->teams = {red};
    const Ref<GameObject> depot = GameObject::Create("Depot");
    // The first spawn point has a name and a parent, the second has nothing and the third has just
    // a position. The last two are named after the team and their place in the list counted from
    // one, so index 1 becomes "Red (Spawn Point 2)".
    const Json teams = {
        {"Red",
         {{"spawnRandom", true},
          {"spawnPoints",
           {{{"name", "Gate"}, {"parent", "Depot"}, {"localPosition", {{"x", 1}, {"y", 2}, {"z", 3}}}},
            Json::object(),
            {{"position", {{"x", 5}, {"y", 0}, {"z", 0}}}}}}}},
        {"Blue", Json::object()}};
    FromReceiveThread([&] { session->UpdateTeams(teams); });
    ASSERT_EQ(mp->teams.size(), 2u);
    // The interface's JSON keeps members in name order: Blue, then Red.
    const auto& newRed = mp->teams[1];
    EXPECT_EQ(newRed->name, "Red");
    EXPECT_FALSE(newRed->addedByServer) << "the scene declared it";
    EXPECT_TRUE(newRed->spawnRandom);
    EXPECT_TRUE(mp->teams[0]->addedByServer);
    EXPECT_FALSE(declared) << "the declared spawn points are destroyed";
    ASSERT_EQ(newRed->spawnPoints.size(), 3u);
    EXPECT_EQ(newRed->spawnPoints[0]->name(), "Gate");
    EXPECT_EQ(newRed->spawnPoints[0]->transform()->parent().Get(), depot->transform().Get());
    EXPECT_EQ(newRed->spawnPoints[1]->name(), "Red (Spawn Point 2)");
    EXPECT_EQ(newRed->spawnPoints[2]->name(), "Red (Spawn Point 3)");
    EXPECT_EQ(changes, (std::vector<std::string>{"1->2"}));

    // Red is missing from this list and goes away. Blue was already present from the first update,
    // so its new record does not count as added by the server.
    FromReceiveThread([&] { session->UpdateTeams(Json{{"Blue", Json::object()}}); });
    ASSERT_EQ(mp->teams.size(), 1u);
    EXPECT_FALSE(mp->teams[0]->addedByServer) << "named again: the replacement is no longer new";
}

TEST_F(CollectionsTest, AMalformedTeamsOrChannelsValueChangesNothing) {
    auto red = std::make_shared<Team>();
    red->name = "Red";
    mp->teams = {red};
    auto road = std::make_shared<Channel>();
    road->name = "road";
    mp->channels = {road};
    // In the second value Blue is well formed and comes before Red, whose x is a text. Applying
    // teams one by one would already have added Blue when the fault is found, so the value has to
    // be checked as a whole first.
    const std::vector<Json> badTeams = {
        Json::array({"Red"}),
        {{"Blue", Json::object()},
         {"Red", {{"spawnPoints", {{{"position", {{"x", "1"}, {"y", 0}, {"z", 0}}}}}}}}},
        {{"Blue", {{"spawnRandom", "yes"}}}},
        {{"Blue", {{"spawnPoints", 3}}}},
        {{"Blue", 1}},
    };
    for (const Json& value : badTeams) FromReceiveThread([&] { session->UpdateTeams(value); });
    FromReceiveThread([&] { session->UpdateChannels(Json{"radio", 5}); });
    // These braces make an object with the member radio, while those in the line above make an
    // array with a number in it. Both are refused.
    FromReceiveThread([&] { session->UpdateChannels(Json{{"radio", true}}); });
    ASSERT_EQ(mp->teams.size(), 1u);
    // Compares the pointers, so a new record that happens to have the same name would fail.
    EXPECT_EQ(mp->teams[0], red) << "no team removed without a successor";
    EXPECT_EQ(ChannelNames(), std::vector<std::string>{"road"});
    EXPECT_TRUE(changes.empty());
}

}  // namespace
