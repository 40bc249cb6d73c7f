#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/transport/SessionPrefs.h"
#include "tests/multiplayer/session/SessionTestSupport.h"

#include <algorithm>
#include <optional>

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

class AcceptanceTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Adds lines such as "connect Loopback", or "connect Loopback resumed" for a reconnect, to
        // the list that also holds the error and disconnect lines. A session without a name shows
        // as "?".
        mp->OnSessionConnect += [this](Session session, bool reconnect) {
            seen.push_back("connect " + session.name.value_or("?") + (reconnect ? " resumed" : ""));
        };
    }
    SessionStandin& Answering(SessionStandin::Answers answers, std::vector<Json> script = {}) {
        answers.enabled = true;
        SessionStandin::Options options;
        options.key = TestKey;
        // Built from the game's name and MultiPlayer::Version. The application's own gameVersion
        // is not part of it, so a test can change that and still connect.
        options.ivText = mp->gameName + MultiPlayer::Version;
        options.script = std::move(script);
        options.answers = std::move(answers);
        server.reset();
        server = std::make_unique<SessionStandin>(std::move(options));
        return *server;
    }
    // Counts whole lines: "connect Loopback" does not match "connect Loopback resumed".
    std::size_t Count(const std::string& line) const { return std::count(seen.begin(), seen.end(), line); }
    std::size_t ServerCount(const std::string& command, const char* transport = "tcp") const {
        const auto commands = server->Commands(transport);
        return std::count(commands.begin(), commands.end(), command);
    }
};

TEST_F(AcceptanceTest, BothTransportsAcceptedMakeTheClientReadyOnceWithTheReplysFields) {
    // After acceptance the server repeats its TCP acceptance: the fields are set again, the ready
    // step is not repeated.
    Json again = SessionStandin::DefaultAcceptance();
    // The changed name is the sign that the repeated acceptance has been handled.
    again["name"] = "Renamed";
    Answering({}, {Json{{"do", "send"}, {"command", "New-Connection"}, {"value", again}, {"type", "json"}}});
    std::vector<std::string> changes;
    mp->onGameChanges += [&](std::string key, Json) { changes.push_back(key); };
    Connect();
    ASSERT_TRUE(Pump([&] { return Count("connect Loopback") == 1; })) << ::testing::PrintToString(seen);
    EXPECT_TRUE(mp->networkInfo.tcpReady);
    EXPECT_TRUE(mp->networkInfo.udpReady);
    EXPECT_TRUE(mp->networkInfo.playerReady);
    EXPECT_EQ(mp->syncUpdateMs, 100);
    EXPECT_TRUE(mp->syncGameObject);
    EXPECT_EQ(mp->SessionHash, "session-hash");
    EXPECT_EQ(mp->sessionInfo.hash, "session-hash");
    EXPECT_EQ(mp->PlayerHash, "player-hash");
    EXPECT_EQ(mp->playerInfo.playerServerId, 1);
    EXPECT_FALSE(mp->sessionOwner);
    EXPECT_EQ(mp->sessionInfo.maxPlayer, 8);
    EXPECT_EQ(SessionPrefs::RemovePlayerAfterLeavingSeconds(), 60);
    // The stored connection is four parts joined by "~": game version, address, port and player
    // hash. The resume check reads it on a later start.
    EXPECT_EQ(SessionPrefs::LastConnection(),
              mp->gameVersion + "~127.0.0.1~" + std::to_string(server->Port()) + "~player-hash");
    ASSERT_TRUE(Pump([&] { return mp->sessionInfo.name == "Renamed"; }));
    // Leaves time for a second connect event to show up, so that the counts below can prove there
    // was none.
    PumpFor(0.3);
    EXPECT_EQ(Count("connect Loopback"), 1u);
    EXPECT_EQ(Count("connect Renamed"), 0u);
    // The handshake and exactly one confirmation; no developer report from a plain player.
    EXPECT_EQ(ServerCount("New-Connection"), 2u);
    EXPECT_EQ(ServerCount("DeveloperMode"), 0u);
    // The first acceptance announces twelve keys in this fixed order.
    const std::vector<std::string> firstEvents(changes.begin(), changes.begin() + 12);
    EXPECT_EQ(firstEvents, (std::vector<std::string>{"name", "sessionId", "newPlayerAccept", "hidden",
                                                     "password", "type", "scene", "maxPlayer",
                                                     "currentPlayer", "chat", "voice", "voiceServer"}));
    // Twelve keys from the first acceptance and twelve from the repeated one: a repeat announces
    // its fields again, including those whose value is the same.
    EXPECT_EQ(changes.size(), 24u);
    EXPECT_EQ(Count("disconnect 2"), 0u);
}

TEST_F(AcceptanceTest, ASessionLeftForANetworkProblemIsOfferedToResumeUnderTheApplicationsVersion) {
    mp->gameVersion = "2.5.1";
    // If the two versions were equal, the stored text could not show which of them was used.
    ASSERT_NE(mp->gameVersion, MultiPlayer::Version);
    Answering({});
    Connect();
    ASSERT_TRUE(Pump([&] { return Count("connect Loopback") == 1; })) << ::testing::PrintToString(seen);
    const std::string port = std::to_string(server->Port());
    EXPECT_EQ(SessionPrefs::LastConnection(), "2.5.1~127.0.0.1~" + port + "~player-hash");
    // Waits for traffic to have set the time of last communication before the session is left.
    ASSERT_TRUE(Pump([&] { return mp->networkInfo.lastCommunicationTime != 0; }));
    mp->Disconnect(true);  // the game leaves over a network problem: the session stays resumable

    // The start-up check of the next run, on the stored preferences.
    const Ref<ServicesClient> client = mp->gameObject()->AddComponent<ServicesClient>();
    // Empty means that no offer was made, which the second check has to tell apart from an offer.
    std::optional<Session> offered;
    client->OnResumableSessionFound.AddListener([&](Session session) { offered = session; });
    // The offer is raised inside this call; no frame runs before it is examined.
    client->ResumableSessionCheck();
    ASSERT_TRUE(offered.has_value()) << SessionPrefs::LastConnection();
    EXPECT_EQ(offered->serverAddr, "127.0.0.1");
    EXPECT_EQ(offered->serverPort, server->Port());
    EXPECT_EQ(offered->reConnectHash, "player-hash");

    // Forgets the first offer, so that a value found after the second check could only come from
    // that check.
    offered.reset();
    mp->gameVersion = "2.5.2";  // another build of the game does not resume this one's session
    client->ResumableSessionCheck();
    EXPECT_FALSE(offered.has_value());
}

TEST_F(AcceptanceTest, TheSyncPeriodBecomesMillisecondsPerTick) {
    // The period is 1000 divided by the rate, without the fraction: 10 gives 100, 3 gives 333, and
    // 2000 gives 0 because the result is below one millisecond. Rate 0 gives 0 as well, without a
    // division.
    const struct {
        int syncPeriod;
        int expectedMs;
    } cases[] = {{10, 100}, {3, 333}, {0, 0}, {2000, 0}, {-5, -1}};  // a negative rate keeps the period
    for (const auto& c : cases) {
        SessionStandin::Answers answers;
        answers.tcpReply = {{"syncPeriod", c.syncPeriod}};
        Answering(answers);
        // A marker that the division cannot produce from a valid rate. Just the case with rate -5
        // expects to find it unchanged.
        mp->syncUpdateMs = -1;
        Connect();
        ASSERT_TRUE(Pump([&] { return mp->networkInfo.playerReady; })) << c.syncPeriod;
        EXPECT_EQ(mp->syncUpdateMs, c.expectedMs) << c.syncPeriod;
        mp->Disconnect(false);
        Frame();
    }
}

TEST_F(AcceptanceTest, AManagerReportsItsFiveDeveloperFlagsRightAfterTheConfirmation) {
    SessionStandin::Answers answers;
    answers.manager = true;
    Answering(answers);
    // Set before connecting, since the report goes out as soon as the acceptance has been
    // confirmed.
    mp->developerMode_Server = true;
    mp->transmitPackageFileLog_Server = true;
    Connect();
    ASSERT_TRUE(Pump([&] { return ServerCount("DeveloperMode") == 1; }));
    EXPECT_TRUE(mp->gameManager);
    const auto commands = server->Commands("tcp");
    // Both searches run from the end, so a smaller reverse iterator means a later command. With
    // New-Connection, New-Connection, DeveloperMode, flags is at position 0 and ok at position 1,
    // and the comparison holds.
    const auto ok = std::find(commands.rbegin(), commands.rend(), "New-Connection");
    const auto flags = std::find(commands.rbegin(), commands.rend(), "DeveloperMode");
    EXPECT_LT(flags, ok) << "DeveloperMode goes after the confirmation";
    // Runs on for a while to show that the report is not sent a second time.
    PumpFor(0.2);
    EXPECT_EQ(ServerCount("DeveloperMode"), 1u);
}

TEST_F(AcceptanceTest, ARefusalIsReportedOnceAndDisconnects) {
    SessionStandin::Answers answers;
    answers.refuse = true;
    Answering(answers);
    Connect();
    ASSERT_TRUE(Pump([&] { return Count("disconnect 2") == 1; })) << ::testing::PrintToString(seen);
    // An error line is the key and the text with a space between them; the count of one shows that
    // the refusal is not also reported as a general connection failure under the same key.
    EXPECT_EQ(Count("SESSION-FULL The session is full"), 1u);
    EXPECT_FALSE(mp->networkInfo.playerReady);
    // The one counted here is the client's own handshake.
    EXPECT_EQ(ServerCount("New-Connection"), 1u);  // no confirmation
}

TEST_F(AcceptanceTest, ARefusalInsideTheReportWindowIsDroppedAndDoesNotDisconnect) {
    const Json refusal = {{"status", "FAILED"}, {"errorKey", "SESSION-FULL"}, {"errorText", "full"}};
    // The 200 ms of silence after the handshake give the test time to raise the same error itself
    // before the refusal arrives.
    Serve({Json{{"do", "wait"}, {"command", "New-Connection"}}, Json{{"do", "silent"}, {"ms", 200}},
           Json{{"do", "send"}, {"command", "New-Connection"}, {"value", refusal}, {"type", "json"}}});
    Connect();
    ASSERT_TRUE(Pump([&] { return server->Handshakes("tcp").size() == 1; }));
    // Reports SESSION-FULL first, and true means that it was accepted. A second report with this
    // key shortly afterwards is dropped, and for a refusal the disconnect is dropped with it.
    ASSERT_TRUE(mp->SystemError("SESSION-FULL", "earlier"));
    ASSERT_TRUE(Pump([&] { return server->ScriptDone(); }));
    // ScriptDone says that the refusal was sent; the extra time lets the client receive and handle
    // it.
    PumpFor(0.3);
    EXPECT_EQ(Count("disconnect 2"), 0u);
    EXPECT_EQ(Count("SESSION-FULL full"), 0u);
    // The connection is still open, so the dropped refusal had no effect beyond the missing
    // report.
    EXPECT_TRUE(mp->session().TcpOpen());
}

TEST_F(AcceptanceTest, AnUnusableReplyIsAConnectionFailureNeverAHalfReadyClient) {
    // The overrides change single members of an otherwise usable reply, and null takes a member
    // out. Each case therefore fails for the one reason its label gives.
    const struct {
        const char* label;
        Json overrides;
    } cases[] = {
        {"a key missing", {{"playerServerId", nullptr}}},
        {"a mistyped key", {{"syncPeriod", "ten"}}},
        {"players of another form", {{"players", Json::array({1})}}},
    };
    for (const auto& c : cases) {
        // The list is shared by the rounds, so it is emptied to make the counts below belong to
        // one case.
        seen.clear();
        SessionStandin::Answers answers;
        answers.tcpReply = c.overrides;
        Answering(answers);
        Connect();
        ASSERT_TRUE(Pump([&] { return Count("disconnect 2") == 1; })) << c.label;
        EXPECT_EQ(Count("NETWORK-ERROR-TCP Connection Failed"), 1u) << c.label;
        // The reply is rejected before the TCP side is marked ready and before UDP is opened, so
        // nothing half-connected is left behind.
        EXPECT_FALSE(mp->networkInfo.tcpReady) << c.label;
        EXPECT_FALSE(mp->session().UdpOpen()) << c.label;
        EXPECT_EQ(Count("connect Loopback"), 0u) << c.label;
    }
    // A "New-Connection" value of another form.
    seen.clear();
    // The value is the number 5, neither an acceptance object nor a text, and ends the connection
    // in the same way.
    Serve({Json{{"do", "wait"}, {"command", "New-Connection"}},
           Json{{"do", "send"}, {"command", "New-Connection"}, {"value", 5}, {"type", "int"}}});
    Connect();
    ASSERT_TRUE(Pump([&] { return Count("disconnect 2") == 1; }));
    EXPECT_EQ(Count("NETWORK-ERROR-TCP Connection Failed"), 1u);
}

TEST_F(AcceptanceTest, TheOwnChannelsAreNeededOnlyWhenTheReplyListsChannels) {
    // Leaving out currentChannels is accepted while channels is missing or empty. Once the reply
    // lists "cb", the client's own channels are required, and a currentChannels that is text
    // instead of a list is refused even without a channel list.
    const struct {
        const char* label;
        Json overrides;
        bool accepted;
    } cases[] = {
        {"no channels at all", {{"currentChannels", nullptr}}, true},
        {"an empty channel list", {{"currentChannels", nullptr}, {"channels", Json::array()}}, true},
        {"channels without the own ones", {{"currentChannels", nullptr}, {"channels", {"cb"}}}, false},
        {"own channels of another form", {{"currentChannels", "cb"}}, false},
    };
    for (const auto& c : cases) {
        seen.clear();
        SessionStandin::Answers answers;
        answers.tcpReply = c.overrides;
        Answering(answers);
        Connect();
        if (c.accepted) {
            ASSERT_TRUE(Pump([&] { return Count("connect Loopback") == 1; }))
                << c.label << " " << ::testing::PrintToString(seen);
            // Waits separately for the team, because it may be set later than the connect event.
            ASSERT_TRUE(Pump([&] { return mp->currentTeam != nullptr; })) << c.label;
            EXPECT_TRUE(mp->currentChannels.empty()) << c.label;
            // An accepted client has to be disconnected before the next round; a refused one has
            // already disconnected itself.
            mp->Disconnect(false);
        } else {
            ASSERT_TRUE(Pump([&] { return Count("disconnect 2") == 1; })) << c.label;
            EXPECT_EQ(Count("NETWORK-ERROR-TCP Connection Failed"), 1u) << c.label;
            EXPECT_EQ(Count("connect Loopback"), 0u) << c.label;
        }
    }
}

TEST_F(AcceptanceTest, FirstNetworkSyncIsMarked) {
    // The same command can carry a plain text instead of an acceptance. This one sets a flag and
    // does not count as an acceptance, so the player is not ready afterwards.
    Serve({Json{{"do", "wait"}, {"command", "New-Connection"}}, Json{{"do", "send"},
                                                                     {"command", "New-Connection"},
                                                                     {"value", "FirstNetworkSync"},
                                                                     {"type", "string"}}});
    Connect();
    ASSERT_TRUE(Pump([&] { return mp->networkInfo.firstNetworkSync; }));
    EXPECT_FALSE(mp->networkInfo.playerReady);
}

}  // namespace

namespace {

// Adds a common start for the command tests: the client is already connected and holds the manager
// role when the first command arrives.
class SessionCommandsTest : public AcceptanceTest {
protected:
    // Accepted as manager, then the script's commands.
    void Run(std::vector<Json> commands, const std::function<bool()>& until) {
        SessionStandin::Answers answers;
        // Makes the client manager from the start, so that a test can observe the role being taken
        // away.
        answers.manager = true;
        std::vector<Json> script;
        for (Json& c : commands) {
            // Turns a bare command into a script step that sends it, so tests give just the
            // command, its value and, where needed, its type and object id.
            c["do"] = "send";
            script.push_back(std::move(c));
        }
        Answering(answers, std::move(script));
        Connect();
        // ScriptDone means that the commands were sent, not that they were handled, so until has
        // to test an effect of the last one.
        ASSERT_TRUE(Pump([&] { return server->ScriptDone() && until(); })) << ::testing::PrintToString(seen);
    }
};

TEST_F(SessionCommandsTest, TheManagerRolePassesOnAndEventsNameMissingPlayersAsNothing) {
    int active = 0, passive = 0, changes = 0;
    mp->OnManagerActive += [&](std::shared_ptr<PlayerInfo> previous) {
        ++active;
        EXPECT_EQ(previous, nullptr) << "id -1 names no one";
    };
    mp->OnManagerPassive += [&](std::shared_ptr<PlayerInfo> next) {
        ++passive;
        EXPECT_EQ(next, nullptr) << "player 9 is not in the list";
    };
    // Three changes are expected: one when the acceptance makes this client manager, then one for
    // each command. The handlers are added before Run so that the first is counted too.
    mp->OnManagerChange += [&](std::shared_ptr<PlayerInfo>, std::shared_ptr<PlayerInfo>) { ++changes; };
    // The first change hands the role away from this client (server id 1); the second is between others.
    Run({Json{{"command", "Change-Manager"},
              {"value", {{"oldManagerId", 1}, {"newManagerId", 9}}},
              {"type", "json"}},
         Json{{"command", "Change-Manager"},
              {"value", {{"oldManagerId", 9}, {"newManagerId", 4}}},
              {"type", "json"}}},
        [&] { return changes == 3; });
    EXPECT_EQ(active, 1);
    // Passive is raised just for the step from 1 to 9. The step from 9 to 4 does not involve this
    // client and raises the change event alone.
    EXPECT_EQ(passive, 1);
    EXPECT_FALSE(mp->gameManager);
}

TEST_F(SessionCommandsTest, SwitchesGameUpdatesAndTheServersDisconnectReport) {
    // The Disconnect command comes last because its report marks the end of the wait: commands on
    // one TCP connection arrive in order, so the others have been handled by then.
    Run({Json{{"command", "Sync-Period"}, {"value", 0}},
         Json{{"command", "Sync-Game-Object"}, {"value", false}, {"type", "bool"}},
         Json{{"command", "Floating-Origin-Server"}, {"value", {1, 2, 3}}, {"type", "vector3"}},
         Json{{"command", "Game-Update"},
              {"value", {{"maxPlayer", 4}, {"scene", 12}, {"extra", true}}},
              {"type", "json"}},
         Json{{"command", "Disconnect"}, {"value", {"SERVER-CLOSING", "Bye"}}, {"type", "strings"}}},
        [&] { return Count("SERVER-CLOSING Bye") == 1; });
    // A Sync-Period of 0 gives a period of 0, as the same value does in the acceptance reply.
    EXPECT_EQ(mp->syncUpdateMs, 0);
    EXPECT_FALSE(mp->syncGameObject);
    EXPECT_EQ(mp->FloatingOriginServer, Vector3(1, 2, 3));
    EXPECT_EQ(mp->sessionInfo.maxPlayer, 4);
    EXPECT_EQ(mp->sessionInfo.scene, "12") << "a number read as text";
    EXPECT_EQ(Count("disconnect 2"), 0u) << "the server's report alone ends nothing";
}

TEST_F(SessionCommandsTest, ALeaveTakesItsReasonFromTheTextBeforeItAndUnknownReasonsReadNull) {
    // Pairs a running number with the reason; the checks below use the position in the list and
    // the reason.
    std::vector<std::pair<std::int32_t, LeaveReason>> leaves;
    mp->OnPlayerLeave += [&](std::shared_ptr<PlayerInfo> player, LeaveReason reason, bool deleted) {
        EXPECT_EQ(player, nullptr) << "no services: no record";
        EXPECT_FALSE(deleted);
        leaves.emplace_back(static_cast<std::int32_t>(leaves.size()), reason);
    };
    // The reason travels as a command of its own ahead of the leave it belongs to. A second pair
    // follows, to show that the new reason replaces the first.
    Run({Json{{"command", "Leave-Player-Reason"}, {"value", "Eaten"}, {"type", "string"}},
         Json{{"command", "Leave-Player"}, {"objectId", 5}, {"value", Json::object()}, {"type", "json"}},
         Json{{"command", "Leave-Player-Reason"}, {"value", "kICK"}, {"type", "string"}},
         Json{{"command", "Leave-Player"}, {"objectId", 6}, {"value", Json::object()}, {"type", "json"}}},
        [&] { return leaves.size() == 2; });
    // "Eaten" matches no known reason and reads as Null, yet the leave itself is still reported.
    EXPECT_EQ(leaves[0].second, LeaveReason::Null);
    // "kICK" is recognised as Kick, so upper and lower case make no difference.
    EXPECT_EQ(leaves[1].second, LeaveReason::Kick);
}

}  // namespace
