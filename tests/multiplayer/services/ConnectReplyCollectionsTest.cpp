#include "engine/physics/Collider.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "tests/multiplayer/session/SessionTestSupport.h"

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

// The connect reply's collections through a real connection: the session model rebuilds them, and
// the local player's team and channels are then found by name among what the same reply added.
class ConnectReplyCollectionsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        client = mp->gameObject()->AddComponent<ServicesClient>();
        services = ServicesSession::Attach(*mp, *client);
        // The UDP handshake repeats the collections the TCP reply set; let it stay one datagram
        // rather than go through a data store that this test does not run.
        mp->SetBigPackageByteLength(60000);
    }
    void TearDown() override {
        services.reset();
        SessionTest::TearDown();
    }
    Ref<ServicesClient> client;
    std::shared_ptr<ServicesSession> services;
};

TEST_F(ConnectReplyCollectionsTest, CurrentTeamAndChannelsNameWhatTheSameReplyAdds) {
    SessionStandin::Options options;
    options.key = TestKey;
    options.ivText = mp->gameName + MultiPlayer::Version;
    options.answers.enabled = true;
    options.answers.tcpReply = {
        {"teams", {{"Red", {{"spawnPoints", Json::array({Json::object()})}}}, {"Blue", Json::object()}}},
        {"currentTeam", "Red"},
        {"channels", {"road", "radio", "cb"}},
        {"currentChannels", {"radio", "road"}},
        {"triggerColliders", {{"Gate", {{"boxCollider", Json::object()}}}}},
        {"stopSyncColliders", {{"Garage", {{"sphereCollider", {{"radius", 4}}}}}}},
    };
    server = std::make_unique<SessionStandin>(std::move(options));
    bool connected = false;
    mp->OnSessionConnect += [&](Session, bool) { connected = true; };
    Connect();
    ASSERT_TRUE(Pump([&] { return connected; })) << ::testing::PrintToString(seen);
    ASSERT_EQ(mp->teams.size(), 2u);
    ASSERT_TRUE(mp->currentTeam);
    EXPECT_EQ(mp->currentTeam->name, "Red");
    EXPECT_TRUE(mp->currentTeam->addedByServer);
    EXPECT_TRUE(std::find(mp->teams.begin(), mp->teams.end(), mp->currentTeam) != mp->teams.end())
        << "the record the reply added, not a fresh empty one";
    ASSERT_EQ(mp->currentTeam->spawnPoints.size(), 1u);
    EXPECT_EQ(mp->currentTeam->spawnPoints[0]->name(), "Red (Spawn Point 1)");
    std::vector<std::string> current;
    for (const auto& channel : mp->currentChannels) current.push_back(channel->name);
    EXPECT_EQ(current, (std::vector<std::string>{"road", "radio"})) << "in the order of the channel list";
    ASSERT_EQ(mp->triggerColliders.size(), 1u);
    EXPECT_TRUE(mp->triggerColliders[0]->collider);
    ASSERT_EQ(mp->stopSyncColliders.size(), 1u);
    EXPECT_EQ(mp->stopSyncColliders[0]->collider->gameObject()->name(), "Garage");
}

}  // namespace
