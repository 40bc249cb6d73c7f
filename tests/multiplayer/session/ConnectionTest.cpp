#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "tests/multiplayer/session/SessionTestSupport.h"
#include "tests/support/RawTestListener.h"

#include <algorithm>
#include <mutex>
#include <utility>

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

class ConnectionTest : public SessionTest {
protected:
    // Virtual time only: the connection time-out runs on frame time.
    void AdvanceSeconds(float seconds) {
        // A quarter second is exact in binary, so the sum does not drift: 31 s takes 124 frames. A
        // length between two steps is rounded up to the next one.
        for (float t = 0; t < seconds; t += 0.25f) Frame(0.25f);
    }
    static std::vector<std::string> Keys(const std::string& payload) {
        // ordered_json keeps the members as they stood in the text. The plain json type sorts them
        // by name, which would hide a change of order.
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(payload);
        std::vector<std::string> keys;
        for (const auto& item : json.items()) keys.push_back(item.key());
        return keys;
    }
};

// The full member list in wire order. The handshake is compared with it as a whole, so a member
// added, dropped or moved in the payload needs the same change here.
const std::vector<std::string> PayloadMembers = {"version",
                                                 "gameName",
                                                 "gameVersion",
                                                 "password",
                                                 "playerInstallMode",
                                                 "playerId",
                                                 "playerSource",
                                                 "playerDeviceType",
                                                 "playerDeviceInfo",
                                                 "playerName",
                                                 "playerAvatar",
                                                 "playerPlatform",
                                                 "playerLocation",
                                                 "playerLanguage",
                                                 "floatingOrigin",
                                                 "floatPrecisionLimit",
                                                 "scene",
                                                 "sceneHandle",
                                                 "pid",
                                                 "cameraPosition",
                                                 "cameraForward",
                                                 "cameraFOV",
                                                 "playerData",
                                                 "teams",
                                                 "currentTeam",
                                                 "channels",
                                                 "currentChannels",
                                                 "triggerColliders",
                                                 "stopSyncColliders"};

TEST_F(ConnectionTest, TheHandshakeSendsSnapshotEmptyAndTheEncryptedPayloadInOrder) {
    Serve();
    Connect();
    ASSERT_TRUE(HandshakeSeen());
    // Each quick send carries "Quick-Command" before its command.
    const std::vector<std::string> expected = {"Quick-Command", "Empty", "Quick-Command", "New-Connection"};
    EXPECT_EQ(server->Commands("tcp"), expected);
    // The first packet on the wire is the dictionary snapshot (marked by the bytes 0, 255 after its length).
    const std::vector<std::uint8_t> bytes = server->Received("tcp");
    // Two length bytes and the two marker bytes make four; with fewer, the test ends here instead
    // of reading past the end.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 255);

    const std::string payload = server->Handshakes("tcp").at(0);
    EXPECT_EQ(Keys(payload), PayloadMembers);
    const Json json = Json::parse(payload);
    EXPECT_EQ(json["password"], "room-pw");
    EXPECT_EQ(json["version"], "1.0.0");
    EXPECT_EQ(json["cameraPosition"], Json({{"x", 0}, {"y", 0}, {"z", 0}}));
    EXPECT_EQ(json["cameraForward"], Json({{"x", 0}, {"y", 0}, {"z", 0}}));
    // nlohmann compares 0 and 0.0 as equal, so the integer form needs a check of its own.
    EXPECT_TRUE(json["cameraFOV"].is_number_integer());
    EXPECT_EQ(json["cameraFOV"], 0);
    // Having no team is a null, while having no channels is an empty array.
    EXPECT_TRUE(json["currentTeam"].is_null());
    EXPECT_EQ(json["channels"], Json::array());
    EXPECT_EQ(json["currentChannels"], Json::array());
    EXPECT_TRUE(seen.empty());

    // A second connect handshakes again with the members in the same order.
    mp->playerInfo.SetName("Second");
    Connect();
    // The server keeps the payloads of both connections, so the count is two and the new one sits
    // at index 1.
    ASSERT_TRUE(HandshakeSeen(2));
    EXPECT_EQ(Keys(server->Handshakes("tcp").at(1)), PayloadMembers);
    EXPECT_EQ(Json::parse(server->Handshakes("tcp").at(1))["playerName"], "Second");
    EXPECT_TRUE(seen.empty()) << "the replaced connection ends silently";
}

TEST_F(ConnectionTest, PlacementRecordsNameTheParentPathAndTheTeam) {
    Ref<GameObject> root = GameObject::Create("Spawns");
    Ref<GameObject> point = GameObject::Create("P1", root->transform());
    Ref<GameObject> top = GameObject::Create("Top");
    auto team = std::make_shared<Team>();
    team->name = "Red";
    // One point has a parent and the other sits at the root, which covers both forms of the parent
    // path.
    team->spawnPoints = {point, top};
    mp->teams.push_back(team);
    // The same team is in the list and current; the payload describes it once under teams and
    // refers to it from currentTeam by name.
    mp->currentTeam = team;
    // Payloads past the big-package length travel through the data store, which this stand-in does
    // not serve.
    mp->SetBigPackageByteLength(60000);
    Serve();
    Connect();
    ASSERT_TRUE(HandshakeSeen());
    const Json json = Json::parse(server->Handshakes("tcp").at(0));
    EXPECT_EQ(json["currentTeam"], "Red");
    const Json& points = json["teams"]["Red"]["spawnPoints"];
    // Indexing a const json array past its end is undefined, so a wrong size has to end the test
    // here.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]["parent"], "Spawns");
    EXPECT_EQ(points[0]["name"], "P1");
    EXPECT_EQ(points[1]["parent"], "") << "an object at the root has an empty parent path";
}

TEST_F(ConnectionTest, ThePayloadCarriesSharedDataWithTypeNamesAndBothVolumeShapes) {
    auto me = std::make_shared<PlayerInfo>();
    // The payload's playerData is taken from this entry, the one flagged as the local player.
    me->me = true;
    me->playerData = {
        {"speed", NetValue(3.5f)}, {"nick", NetValue(std::string("Ada"))}, {"ok", NetValue(true)}};
    mp->playerList.emplace_back(1, me);
    Ref<GameObject> zone = GameObject::Create("Zone");
    zone->AddComponent<Physics::BoxCollider>();
    zone->AddComponent<Physics::SphereCollider>();
    auto volume = std::make_shared<TriggerCollider>();
    volume->name = "Yard";
    // The volume refers to one collider, yet the payload must describe both shapes on that
    // collider's object. The entry is keyed by the volume's name, Yard, while its name member is
    // the object's, Zone.
    volume->collider = zone->GetComponent<Physics::Collider>();
    mp->triggerColliders.push_back(volume);
    mp->SetBigPackageByteLength(60000);
    Serve();
    Connect();
    ASSERT_TRUE(HandshakeSeen());
    const Json json = Json::parse(server->Handshakes("tcp").at(0));
    // 3.5 has an exact float form, so it still equals the double read back from the JSON; a value
    // such as 0.1f would not.
    EXPECT_EQ(json["playerData"]["speed"], Json({{"Value", 3.5}, {"Type", "Single"}}));
    EXPECT_EQ(json["playerData"]["nick"], Json({{"Value", "Ada"}, {"Type", "String"}}));
    EXPECT_EQ(json["playerData"]["ok"], Json({{"Value", true}, {"Type", "Boolean"}}));
    const Json& yard = json["triggerColliders"]["Yard"];
    EXPECT_EQ(yard["name"], "Zone");
    EXPECT_TRUE(yard.contains("boxCollider"));
    EXPECT_TRUE(yard.contains("sphereCollider"));
    // Without any stop volumes the member is an empty object, not an empty array as for channels.
    EXPECT_EQ(json["stopSyncColliders"], Json::object());
}

// Each way a connection breaks gives exactly one report of the transport's code, then one disconnect,
// and no connection time-out later.
// The receive threads log from their own thread: the lines are kept under a lock.
class CauseLog {
public:
    CauseLog() {
        // The listener is added in the constructor's body, when the lock and the list already
        // exist, because another thread may log at once.
        id = Debug::AddListener([this](const std::string& text, const std::string&, LogType) {
            // Other log lines are turned away before the lock is taken.
            if (text.find("the connection ended") == std::string::npos) return;
            std::lock_guard<std::mutex> guard(lock);
            lines.push_back(text);
        });
    }
    // The listener captured this, so it has to be removed before the lock and the list are
    // destroyed.
    ~CauseLog() { Debug::RemoveListener(id); }
    // A copy would carry the same listener id, and the first of the two to be destroyed would
    // remove the listener the other still needs.
    CauseLog(const CauseLog&) = delete;
    CauseLog& operator=(const CauseLog&) = delete;
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> guard(lock);
        // Leaves the list empty, so that the next case counts only its own lines.
        return std::exchange(lines, {});
    }

private:
    std::mutex lock;
    std::vector<std::string> lines;
    int id = 0;
};

TEST_F(ConnectionTest, EachBreakIsOneReportThenOneDisconnectWithItsCauseLoggedOnce) {
    // Each script lets the handshake through before it breaks the connection. The last two cases
    // differ in what the server does next, but both must end in the 1 s receive limit.
    const struct {
        std::vector<Json> script;
        const char* cause;
    } cases[] = {
        {{Json{{"do", "wait"}, {"command", "New-Connection"}}, Json{{"do", "close"}}},
         "the server closed the stream"},
        {{Json{{"do", "wait"}, {"command", "New-Connection"}}, Json{{"do", "reset"}}}, "reset by peer"},
        {{Json{{"do", "wait"}, {"command", "New-Connection"}}}, "time-out: no data for 1 s"},
        {{Json{{"do", "wait"}, {"command", "New-Connection"}}, Json{{"do", "claimFull"}}},
         "time-out: no data for 1 s"},
    };
    CauseLog log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        seen.clear();
        Serve(c.script);
        Connect();
        ASSERT_TRUE(Pump([&] { return seen.size() >= 2; }));
        // The report and the disconnect are already in; the extra time lets a duplicate of either
        // turn up before the lists are compared.
        PumpFor(0.2);
        EXPECT_EQ(seen, (std::vector<std::string>{"NETWORK-ERROR-TCP Connection Failed", "disconnect 2"}));
        const auto lines = log.Take();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("NETWORK-ERROR-TCP: the connection ended: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.cause), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("room-pw"), std::string::npos) << "no secret in the line";
        EXPECT_FALSE(mp->session().ConnectionTimeoutPending());
        // The connection time-out lies between 20 and 31 s, as the empty-host test shows, so one
        // left pending would fire within this stretch.
        AdvanceSeconds(31);
        EXPECT_EQ(seen.size(), 2u) << "no ERR-TIMEOUT after a failure that disconnected";
    }
    // A refused connect names the system's reason.
    seen.clear();
    // This connects to a bare listener's port instead of the scripted server, since the connect
    // itself has to fail. The log line is compared whole here, prefix and system message included.
    RawTestListener refused(RawTestListener::Mode::Refused);
    mp->SessionConnect(Item(refused.Port()), "");
    ASSERT_TRUE(Pump([&] { return seen.size() >= 2; }));
    EXPECT_EQ(log.Take(),
              std::vector<std::string>{
                  "[MultiPlayer] NETWORK-ERROR-TCP: the connection ended: no connection: connect: "
                  "Connection refused"});
}

class UnsentLimitTest : public ConnectionTest {
protected:
    // GoogleTest runs the constructor before SetUp, so the limit is already in place when the
    // set-up begins.
    UnsentLimitTest() { maxUnsentBytes = "64"; }
};

TEST_F(UnsentLimitTest, MoreUnsentBytesThanTheLimitEndTheConnectionWithThatCause) {
    CauseLog log;
    Serve();
    Connect();
    // The test sends nothing itself: what the connect sends for its handshake is enough to pass 64
    // bytes.
    ASSERT_TRUE(Pump([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"NETWORK-ERROR-TCP Connection Failed", "disconnect 2"}));
    const auto lines = log.Take();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("more than 64 bytes waiting to be sent"), std::string::npos) << lines[0];
}

TEST_F(ConnectionTest, ARefusedPortFailsAtOnceAndNeverTimesOutLater) {
    RawTestListener refused(RawTestListener::Mode::Refused);
    mp->SessionConnect(Item(refused.Port()), "");
    ASSERT_TRUE(Pump([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"NETWORK-ERROR-TCP Connection Failed", "disconnect 2"}));
    // The failed connect must have dropped its pending time-out too, or a second report would
    // follow in this stretch.
    AdvanceSeconds(31);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ConnectionTest, AnEmptyHostOnlyTimesOutAndOnlyTheNewestTimeOutFires) {
    // With an empty host no socket error is reported, so the frame-time limit alone ends the
    // attempt.
    mp->SessionConnect(Item(0, ""), "");
    AdvanceSeconds(20);
    EXPECT_TRUE(seen.empty());
    // A new connect within the limit replaces the pending time-out.
    mp->SessionConnect(Item(0, ""), "");
    AdvanceSeconds(20);
    // The first connect is 40 s old here, past the limit, and the second only 20 s.
    EXPECT_TRUE(seen.empty()) << "the first connect's time-out never fires";
    // Takes the second connect to 31 s and the first to 51 s. A single time-out and a single
    // disconnect must come of it, both from the second.
    AdvanceSeconds(11);
    EXPECT_EQ(seen, (std::vector<std::string>{"ERR-TIMEOUT Connection Timeout", "disconnect 2"}));
    EXPECT_FALSE(mp->session().TcpOpen());
}

TEST_F(ConnectionTest, DisconnectWithBothThreadsWaitingEndsBothSilently) {
    Serve();
    Connect();
    ASSERT_TRUE(HandshakeSeen());
    // UDP is opened only after the TCP handshake, and it does a handshake of its own.
    mp->session().OpenUdpConnection();
    ASSERT_TRUE(HandshakeSeen(1, "udp"));
    ASSERT_TRUE(mp->session().UdpOpen());
    mp->Disconnect(false);
    EXPECT_FALSE(mp->session().TcpOpen());
    EXPECT_FALSE(mp->session().UdpOpen());
    PumpFor(1.5);  // past the receive limit: a thread still waiting would report now
    // A wanted disconnect leaves just its own entry, with no NETWORK-ERROR from either receive
    // thread.
    EXPECT_EQ(seen, (std::vector<std::string>{"disconnect 2"}));
}

TEST_F(ConnectionTest, SilenceOnUdpFailsTheUdpSideOnce) {
    Serve();
    Connect();
    ASSERT_TRUE(HandshakeSeen());
    mp->session().OpenUdpConnection();
    ASSERT_TRUE(HandshakeSeen(1, "udp"));
    const std::vector<std::string> udp = {"Quick-Command", "Empty", "Quick-Command", "New-Connection"};
    EXPECT_EQ(server->Commands("udp"), udp);
    // TCP stays busy (the server answers nothing on UDP): keep TCP alive with pings from the server.
    ASSERT_TRUE(Pump([&] {
        // Each poll sends one more command, so the 1 s limit on TCP keeps starting over and the
        // silence on UDP is what runs out first.
        server->SendRaw("tcp", server->Encode("tcp", "Counter", 0, 1, "int"));
        return !seen.empty();
    }));
    PumpFor(0.2);
    EXPECT_EQ(seen, (std::vector<std::string>{"NETWORK-ERROR-UDP Connection Failed", "disconnect 2"}));
}

TEST_F(ConnectionTest, AReconnectAfterACloseMidPacketDecodesNothingOfTheOldPacket) {
    std::vector<std::string> commands;
    mp->session().onCommandAll += [&](std::string name, std::int32_t, NetValue) { commands.push_back(name); };
    // The server closes in the middle of the Old-Half packet, so the client is left with a part
    // that can never be completed. The next connect has to discard it, or the bytes of Fresh would
    // be read as its remainder.
    Serve({Json{{"do", "wait"}, {"command", "New-Connection"}}, Json{{"do", "closeMidPacket"},
                                                                     {"command", "Old-Half"},
                                                                     {"type", "string"},
                                                                     {"value", std::string(200, 'x')},
                                                                     {"connection", 1}}});
    Connect();
    ASSERT_TRUE(Pump([&] { return seen.size() >= 2; }));
    // Drops the expected failure of the first connection, so that the last check speaks only of
    // the second.
    seen.clear();
    Connect();
    ASSERT_TRUE(HandshakeSeen(2)) << testing::PrintToString(server->Errors("tcp"));
    // The stand-in's codec starts anew per connection, as the server's does.
    ASSERT_TRUE(server->SendRaw("tcp", server->Encode("tcp", "Fresh", 3, 7, "int")));
    ASSERT_TRUE(Pump([&] { return !commands.empty(); }));
    EXPECT_EQ(commands, std::vector<std::string>{"Fresh"});
    EXPECT_TRUE(seen.empty());
}

TEST_F(ConnectionTest, LargeRunsAndOneByteRunsReachTheDispatcherWhole) {
    std::vector<std::pair<std::string, std::size_t>> got;
    mp->session().onCommandAll += [&](std::string name, std::int32_t, NetValue value) {
        const auto* text = std::get_if<std::string>(&value);
        // Lengths are enough to show that a text came through whole; a value that is not a string
        // counts as 0.
        got.emplace_back(name, text ? text->size() : 0);
    };
    const std::string big(60000, 'b');
    // Two extremes of delivery: a packet with 60000 characters of text, and a small one dripped
    // out at 1 ms intervals. Each must come out as exactly one command, with lengths 60000 and 4.
    Serve({Json{{"do", "wait"}, {"command", "New-Connection"}},
           Json{{"do", "send"}, {"command", "Big"}, {"type", "string"}, {"value", big}},
           Json{{"do", "drip"},
                {"command", "Dripped"},
                {"type", "string"},
                {"value", "drip"},
                {"intervalMs", 1}}});
    Connect();
    ASSERT_TRUE(Pump([&] { return got.size() >= 2; }));
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::size_t>>{{"Big", 60000}, {"Dripped", 4}}));
    EXPECT_TRUE(seen.empty());
}

}  // namespace

namespace {

class FloodTest : public ConnectionTest {
protected:
    // At most four runs may wait in the dispatcher's queue.
    FloodTest() { maxQueuedRuns = "4"; }
};

TEST_F(FloodTest, AGarbageFloodKeepsTheDispatcherQueueBoundedAndFailsNothing) {
    // 3000 runs of 1400 bytes make 4.2 million bytes, far more than four waiting runs can hold, so
    // a queue without a bound would have room to show itself.
    Serve({Json{{"do", "wait"}, {"command", "New-Connection"}},
           Json{{"do", "flood"}, {"count", 3000}, {"bytes", 1400}}});
    Connect();
    std::size_t mostQueued = 0;
    const bool done = Pump(
        [&] {
            // The highest depth is kept from poll to poll, because the queue may be empty again by
            // the time the script is done.
            mostQueued = std::max(mostQueued, mp->session().core().dispatcher.QueuedRuns());
            return server->ScriptDone();
        },
        60.0);
    ASSERT_TRUE(done);
    EXPECT_LE(mostQueued, 4u);
    // Bytes that cannot be decoded must not end the connection: no report and no disconnect.
    EXPECT_TRUE(seen.empty()) << testing::PrintToString(seen);
}

}  // namespace
