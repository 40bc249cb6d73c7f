#include "engine/store/PlayerPrefs.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "multiplayer/transport/SessionPrefs.h"
#include "tests/multiplayer/session/FakeSync.h"
#include "tests/multiplayer/session/SessionTestSupport.h"

#include <algorithm>
#include <thread>

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

class SendsTest : public SessionTest {
protected:
    // Connected to a silent stand-in, the TCP handshake done.
    void ConnectTcp() {
        Serve();
        Connect();
        ASSERT_TRUE(HandshakeSeen());
    }
    void ConnectBoth() {
        ConnectTcp();
        // UDP is opened on top of the connected TCP session, and its handshakes are counted apart
        // from those of TCP.
        mp->session().OpenUdpConnection();
        ASSERT_TRUE(HandshakeSeen(1, "udp"));
    }
    // The commands the stand-in decoded after the handshake.
    std::vector<std::string> After(const char* transport) const {
        auto commands = server->Commands(transport);
        // The first four commands on a transport belong to the handshake and are cut off. The min
        // keeps the erase inside the list while the handshake is under way: with three commands
        // decoded it removes three and leaves an empty list.
        commands.erase(commands.begin(), commands.begin() + std::min<std::size_t>(4, commands.size()));
        return commands;
    }
};

TEST_F(SendsTest, QueuedCommandsLeaveInOrderWithTheDrainAndTheQueueEmpties) {
    ConnectBoth();
    mp->session().TcpCommandAdd("A", 1, 1);
    mp->session().TcpCommandAdd("B", 2, std::string("two"));
    mp->session().TcpCommandAdd("C", 3, 3.5f);
    mp->session().UdpCommandAdd("U", 4, true);
    EXPECT_TRUE(After("tcp").empty()) << "queued commands wait for the drain";
    mp->session().DrainQueues();
    ASSERT_TRUE(Pump([&] { return After("tcp").size() >= 3 && !After("udp").empty(); }));
    EXPECT_EQ(After("tcp"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(After("udp"), std::vector<std::string>{"U"});
    EXPECT_EQ(mp->session().core().tcpQueue.Count(), 0u);
    EXPECT_EQ(mp->tcpNetworkPackage->CommandCount(), 0) << "the drain leaves a freshly begun packet";
}

// Nothing is connected here; the calls only fill the TCP queue, which TakeAll reads back. Each
// call queues a routing command and then the payload, so six calls give twelve entries. The
// player's id 7 travels as the value of Send-Command-Player but as the object id of the
// exclude-player form, with 0 in the other slot.
TEST_F(SendsTest, RoutedCommandsPutTheirTargetWhereTheServerReadsIt) {
    PlayerInfo seven;
    seven.playerServerId = 7;
    auto& session = mp->session();
    session.SendCommandPlayer(seven, "Hello", 11, 1);
    session.SendCommandAllPlayerButExcludePlayer(seven, "Hi", 12, 2);
    session.SendCommandServer("S", 0, 3);
    session.SendCommandAllPlayer("P", 0, 4);
    session.SendCommandAllPlayerButExcludeManager("M", 0, 5);
    session.SendCommandManager("G", 0, 6);
    const auto entries = session.core().tcpQueue.TakeAll();
    const struct {
        const char* command;
        std::int32_t objectId;
        std::int32_t value;
    } expected[] = {
        {"Send-Command-Player", 0, 7},
        {"Hello", 11, 1},
        {"Send-Command-All-Player-But-Exclude-Player", 7, 0},
        {"Hi", 12, 2},
        {"Send-Command-Server", 0, 0},
        {"S", 0, 3},
        {"Send-Command-All-Player", 0, 0},
        {"P", 0, 4},
        {"Send-Command-All-Player-But-Exclude-Manager", 0, 0},
        {"M", 0, 5},
        {"Send-Command-Manager", 0, 0},
        {"G", 0, 6},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].command);
        EXPECT_EQ(entries[i].command, expected[i].command);
        EXPECT_EQ(entries[i].objectId, expected[i].objectId);
        EXPECT_EQ(std::get<std::int32_t>(entries[i].value), expected[i].value);
    }
}

TEST_F(SendsTest, RawRunsOfThreeBytesOrFewerNeverLeave) {
    ConnectTcp();
    const std::size_t before = server->Received("tcp").size();
    mp->session().TcpSendServer(std::string_view("abc"));
    mp->session().TcpSendServer(std::string_view("\xC3\xA9\xC3\xA9"));  // 4 bytes, but 2 characters
    mp->session().TcpSendServer(std::string_view("abcd"));
    // TCP keeps the order of sending, so if either short run had left, its bytes would stand ahead
    // of "abcd" and the comparison below would fail.
    ASSERT_TRUE(Pump([&] { return server->Received("tcp").size() >= before + 4; }));
    PumpFor(0.1);
    const auto bytes = server->Received("tcp");
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(before), bytes.end()), "abcd");
}

TEST_F(SendsTest, UdpSendsWaitForAnOpenTcpConnection) {
    mp->session().UdpSendServer(std::string_view("no socket yet"));  // nothing to send on: no failure
    ConnectBoth();
    const std::size_t before = server->Datagrams();
    mp->session().UdpSendServer(std::string_view("datagram"));
    ASSERT_TRUE(Pump([&] { return server->Datagrams() == before + 1; }));
    mp->Disconnect(false);
    mp->session().UdpSendServer(std::string_view("after the end"));
    PumpFor(0.1);
    // The session was never marked ready, so the disconnect itself may not add a datagram either:
    // a goodbye would bring the count to before + 2.
    EXPECT_EQ(server->Datagrams(), before + 1);
}

TEST_F(SendsTest, APingPongQueuedDuringDrainsIsSentExactlyOnce) {
    // Packets large enough that no reply takes the data-store path (there is no store here).
    mp->SetBigPackageByteLength(60000);
    ConnectTcp();
    constexpr int Replies = 300;
    // Plays the part of a processing thread that queues replies while the main thread drains. The
    // occasional yield mixes the two, so that an Add can fall into the middle of a drain.
    std::thread processing([&] {
        for (int i = 0; i < Replies; ++i) {
            mp->session().core().tcpQueue.Add("PingPong", i, 1.0f);
            if (i % 16 == 0) std::this_thread::yield();
        }
    });
    for (int i = 0; i < 200; ++i) mp->session().DrainQueues();
    processing.join();
    // Picks up whatever was added after the last of the 200 concurrent drains; after the join
    // nothing more can be queued.
    mp->session().DrainQueues();
    ASSERT_TRUE(Pump([&] { return After("tcp").size() >= Replies; }));
    // The wait above ends at 300 commands, so a reply sent twice could still be on its way; this
    // gives it time to arrive and spoil the exact count.
    PumpFor(0.1);
    const auto sent = After("tcp");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "PingPong"), Replies);
}

TEST_F(SendsTest, AnOrdinaryDisconnectWhileReadySaysGoodbyeOnBothTransportsAndClearsTheResumeKeys) {
    ConnectBoth();
    SessionPrefs::StoreLastConnection("1.0", "host", 7000, "hash");
    mp->networkInfo.playerReady = true;
    mp->Disconnect(false);
    ASSERT_TRUE(Pump([&] { return !After("tcp").empty() && !After("udp").empty(); }));
    EXPECT_EQ(After("tcp").back(), "Disconnect");
    EXPECT_EQ(After("udp").back(), "Disconnect");
    EXPECT_EQ(SessionPrefs::LastConnection(), "");
    EXPECT_EQ(SessionPrefs::LastCommunicationTime(), std::nullopt) << "the empty text reads as missing";
    EXPECT_FALSE(mp->networkInfo.playerReady);
    EXPECT_EQ(seen, std::vector<std::string>{"disconnect 2"});
}

TEST_F(SendsTest, ADisconnectForANetworkProblemKeepsThePlayersAndStoresTheLastDataTime) {
    auto sync = std::make_shared<FakeSync>();
    mp->AttachSync(sync);
    auto remote = std::make_shared<PlayerInfo>();
    remote->playerServerId = 5;
    remote->ownedGameObjects.push_back(GameObject::Create("RemoteTruck"));
    mp->playerList.emplace_back(5, remote);
    // The one scripted command after the handshake gives the session received data, from which a
    // last communication time above 0 is expected.
    Serve({Json{{"do", "wait"}, {"command", "New-Connection"}},
           Json{{"do", "send"}, {"command", "Counter"}, {"value", 1}}});
    Connect();
    ASSERT_TRUE(Pump([&] { return server->ScriptDone(); }));
    PumpFor(0.1);
    mp->networkInfo.playerReady = true;
    // With true the session may be resumed later, so the time is stored and the player list stays.
    // The object's owner must not ask the sync for any destruction yet.
    mp->Disconnect(true);
    EXPECT_EQ(seen, std::vector<std::string>{"disconnect 4"});
    ASSERT_GT(mp->networkInfo.lastCommunicationTime, 0);
    EXPECT_EQ(SessionPrefs::LastCommunicationTime(), mp->networkInfo.lastCommunicationTime);
    EXPECT_EQ(mp->playerList.size(), 1u);
    EXPECT_TRUE(sync->calls.empty());

    // The ordinary form takes the remote players and their objects away.
    mp->Disconnect(false);
    EXPECT_TRUE(mp->playerList.empty());
    EXPECT_EQ(sync->calls, std::vector<std::string>{"SafeDestroy RemoteTruck"});
}

TEST_F(SendsTest, ADisconnectBeforeAnyConnectIsQuiet) {
    mp->Disconnect(false);
    EXPECT_EQ(seen, std::vector<std::string>{"disconnect 2"});
    EXPECT_TRUE(errors.empty());
}

}  // namespace
