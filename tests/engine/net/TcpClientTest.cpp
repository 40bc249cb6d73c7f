/*
 * Drives TcpClient against a LoopbackServer and checks the status and data each operation reports.
 * Completions are queued for the main thread, so a test starts an operation and then calls
 * PumpUntil, which drains that queue until the callback has stored its outcome. ConnectAndWait and
 * ReadToEndAndWait wrap this pattern for tests that only need the result. Tests about closing,
 * destroying or resetting keep pumping for a while afterwards to show that no callback comes.
 */
#include "engine/net/TcpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/net/FileDescriptor.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/MainThread.h"
#include "tests/engine/net/LoopbackServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the main-thread queue until done() holds or the guard time passes; returns done().
template <class Done>
bool PumpUntil(Done done, double guardSeconds = 5.0) {
    // The guard bounds a test whose completion never comes. The condition is asked once more at
    // the end, so a completion run by the last drain still counts.
    const auto end = Clock::now() + std::chrono::duration<double>(guardSeconds);
    while (!done() && Clock::now() < end) {
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

struct ReadOutcome {
    NetResult result;
    std::string data;
};

NetResult ConnectAndWait(TcpClient& client, const std::string& host, int port) {
    std::optional<NetResult> outcome;
    client.ConnectAsync(host, port, [&](const NetResult& r) { outcome = r; });
    // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function returning void;
    // the made-up failure below lets the caller carry on.
    EXPECT_TRUE(PumpUntil([&] { return outcome.has_value(); })) << "connect never completed";
    return outcome.value_or(NetResult::Failure(NetStatus::Failed, "no completion"));
}

// The client reads until the peer closes, so against a silent server this ends only through the
// client's read limit or the pump's guard.
ReadOutcome ReadToEndAndWait(TcpClient& client, std::size_t maxBytes) {
    std::optional<ReadOutcome> outcome;
    client.ReadToEndAsync(maxBytes, [&](const NetResult& r, std::string data) {
        outcome = {r, std::move(data)};
    });
    EXPECT_TRUE(PumpUntil([&] { return outcome.has_value(); })) << "read never completed";
    return outcome.value_or(ReadOutcome{NetResult::Failure(NetStatus::Failed, "no completion"), {}});
}

// A port on which nothing listens: bound once, then released.
int ClosedPort() {
    LoopbackServer probe(LoopbackServer::Mode::NeverAccept);
    return probe.Port();
}

constexpr const char* DaytimeReply = "\n61036 26-12-27 14:05:09 00 0 0 807.9 UTC(NIST) * \n";

}  // namespace

TEST(TcpClient, ConnectsAndReadsTheWholeReplyOverIpv4AndIpv6) {
    struct Case {
        const char* host;
        bool ipv6Server;
    };
    for (const Case c :
         {Case{"127.0.0.1", false}, Case{"::1", true}, Case{"[::1]", true}, Case{"localhost", false}}) {
        SCOPED_TRACE(c.host);
        LoopbackServer server(LoopbackServer::Mode::ReplyAndClose, DaytimeReply, c.ipv6Server);
        if (!server.Listening()) {
            ADD_FAILURE() << "loopback listener unavailable";
            continue;
        }
        // The first limit is for connecting and the second for reading, both in seconds.
        TcpClient client({2.0f, 2.0f});
        const NetResult connected = ConnectAndWait(client, c.host, server.Port());
        ASSERT_TRUE(connected.Ok()) << connected.message;
        EXPECT_TRUE(client.Connected());
        const ReadOutcome read = ReadToEndAndWait(client, 1024);
        EXPECT_TRUE(read.result.Ok()) << read.result.message;
        EXPECT_EQ(read.data, DaytimeReply);
    }
}

TEST(TcpClient, CompletionsRunOnTheMainThreadAfterTheCall) {
    LoopbackServer server(LoopbackServer::Mode::ReplyAndClose, "hello");
    TcpClient client({2.0f, 2.0f});
    bool calledBack = false;
    bool onMainThread = false;
    client.ConnectAsync("127.0.0.1", server.Port(), [&](const NetResult&) {
        calledBack = true;
        onMainThread = MainThread::IsMainThread();
    });
    // Nothing has drained the queue yet, so even a connect that has already finished may not have
    // called back, and the client counts as busy until its completion runs.
    EXPECT_FALSE(calledBack) << "the completion ran inside ConnectAsync";
    EXPECT_TRUE(client.Busy());
    ASSERT_TRUE(PumpUntil([&] { return calledBack; }));
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(client.Busy());
}

TEST(TcpClient, ReadGivesArrivedBytesThenReportsTheClose) {
    LoopbackServer server(LoopbackServer::Mode::ReplyAndClose, "abcdef");
    TcpClient client({2.0f, 2.0f});
    ASSERT_TRUE(ConnectAndWait(client, "127.0.0.1", server.Port()).Ok());
    std::string received;
    std::optional<NetResult> last;
    // Reads of at most 4 bytes until the peer's close is reported.
    for (int i = 0; i < 10 && !(last && !last->Ok()); ++i) {
        // Six bytes at four per read give at least two reads with data and one that reports the
        // close. Even if they came one at a time, seven reads would do, within the ten allowed.
        std::optional<ReadOutcome> outcome;
        client.ReadAsync(4, [&](const NetResult& r, std::string data) { outcome = {r, std::move(data)}; });
        ASSERT_TRUE(PumpUntil([&] { return outcome.has_value(); }));
        EXPECT_LE(outcome->data.size(), 4u);
        received += outcome->data;
        last = outcome->result;
    }
    EXPECT_EQ(received, "abcdef");
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->status, NetStatus::ConnectionClosed);
}

TEST(TcpClient, ReplyLargerThanTheLimitIsRefusedWithNothingReturned) {
    LoopbackServer server(LoopbackServer::Mode::ReplyAndClose, std::string(5000, 'x'));
    TcpClient client({2.0f, 2.0f});
    ASSERT_TRUE(ConnectAndWait(client, "127.0.0.1", server.Port()).Ok());
    // The reply is one byte over the limit, the smallest excess there is. The bytes that did fit
    // are not handed over, so a caller cannot mistake a cut reply for a whole one.
    const ReadOutcome read = ReadToEndAndWait(client, 4999);
    EXPECT_EQ(read.result.status, NetStatus::TooLarge);
    EXPECT_TRUE(read.data.empty());
}

TEST(TcpClient, RefusedConnectionIsReported) {
    TcpClient client({2.0f, 2.0f});
    const NetResult result = ConnectAndWait(client, "127.0.0.1", ClosedPort());
    EXPECT_EQ(result.status, NetStatus::ConnectionRefused) << result.message;
    EXPECT_FALSE(client.Connected());
}

TEST(TcpClient, ConnectTimeLimitEndsAConnectThatIsNeverAnswered) {
    // A listener that never accepts, with its queue filled, drops further handshakes unanswered.
    LoopbackServer server(LoopbackServer::Mode::NeverAccept, {}, false, 0);
    ASSERT_TRUE(server.Listening());
    std::vector<std::unique_ptr<TcpClient>> queue;
    // Each client stays alive in the vector so that its connection keeps its place in the queue.
    // The first one to time out shows that the queue is full, and the loop stops there.
    for (int i = 0; i < 4; ++i) {
        queue.push_back(std::make_unique<TcpClient>(TcpClient::Limits{0.2f, 0.2f}));
        if (ConnectAndWait(*queue.back(), "127.0.0.1", server.Port()).status == NetStatus::TimedOut) break;
    }
    TcpClient client({0.3f, 2.0f});
    const auto start = Clock::now();
    const NetResult result = ConnectAndWait(client, "127.0.0.1", server.Port());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(result.status, NetStatus::TimedOut) << result.message;
    // The lower bound shows that the client waited for its 0.3 s limit instead of failing early;
    // the small gap leaves room for timer error.
    EXPECT_GE(seconds, 0.25);
    EXPECT_FALSE(client.Connected());
}

TEST(TcpClient, ReadTimeLimitEndsAReadFromASilentServer) {
    LoopbackServer server(LoopbackServer::Mode::Silent);
    // The connect limit is ten times the read limit, so an end after about 0.2 s can only come
    // from the read limit.
    TcpClient client({2.0f, 0.2f});
    ASSERT_TRUE(ConnectAndWait(client, "127.0.0.1", server.Port()).Ok());
    const auto start = Clock::now();
    const ReadOutcome read = ReadToEndAndWait(client, 1024);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(read.result.status, NetStatus::TimedOut);
    EXPECT_TRUE(read.data.empty());
    EXPECT_GE(seconds, 0.15);
}

TEST(TcpClient, CloseEndsAWaitAtOnceAndDropsItsCompletion) {
    LoopbackServer server(LoopbackServer::Mode::Silent);
    // With a read limit of 30 s, a wait that ends within the 5 s checked below was ended by
    // Close() and not by the limit.
    TcpClient client({2.0f, 30.0f});
    ASSERT_TRUE(ConnectAndWait(client, "127.0.0.1", server.Port()).Ok());
    bool calledBack = false;
    client.ReadToEndAsync(1024, [&](const NetResult&, std::string) { calledBack = true; });
    const auto start = Clock::now();
    client.Close();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
    // The condition never holds, so this drains the queue for the full 0.1 s and gives a stray
    // completion time to show up.
    PumpUntil([] { return false; }, 0.1);
    EXPECT_FALSE(calledBack);
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(client.Busy());
}

TEST(TcpClient, DestroyedClientNeverCallsBack) {
    LoopbackServer server(LoopbackServer::Mode::ReplyAndClose, "late");
    // Declared outside the inner block so that a late callback would still write to a live
    // variable and be caught by the check.
    bool calledBack = false;
    {
        TcpClient client({2.0f, 2.0f});
        client.ConnectAsync("127.0.0.1", server.Port(), [&](const NetResult&) { calledBack = true; });
        // Gives the connect time to finish without draining the queue, so its completion is
        // probably already waiting when the client is destroyed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    PumpUntil([] { return false; }, 0.1);
    EXPECT_FALSE(calledBack);
}

TEST(TcpClient, RefusesOperationsItCannotStart) {
    LoopbackServer server(LoopbackServer::Mode::Silent);
    TcpClient client({2.0f, 0.5f});
    std::optional<NetResult> notConnected;
    // Even a refusal known at the start arrives through the callback, so callers have one path for
    // every outcome.
    client.ReadAsync(16, [&](const NetResult& r, std::string) { notConnected = r; });
    ASSERT_TRUE(PumpUntil([&] { return notConnected.has_value(); }));
    EXPECT_EQ(notConnected->status, NetStatus::NotConnected);

    std::optional<NetResult> badPort, badHost;
    TcpClient other;
    other.ConnectAsync("127.0.0.1", 0, [&](const NetResult& r) { badPort = r; });
    ASSERT_TRUE(PumpUntil([&] { return badPort.has_value(); }));
    EXPECT_EQ(badPort->status, NetStatus::InvalidArgument);
    // The same client is used again: a refused connect leaves it free to try another.
    other.ConnectAsync("bad host", 13, [&](const NetResult& r) { badHost = r; });
    ASSERT_TRUE(PumpUntil([&] { return badHost.has_value(); }));
    EXPECT_EQ(badHost->status, NetStatus::InvalidArgument);

    ASSERT_TRUE(ConnectAndWait(client, "127.0.0.1", server.Port()).Ok());
    std::optional<NetResult> first, second;
    // The silent server never answers, so the first read is still under way when the second is
    // asked for, and it ends through the 0.5 s limit set above.
    client.ReadAsync(16, [&](const NetResult& r, std::string) { first = r; });
    client.ReadAsync(16, [&](const NetResult& r, std::string) { second = r; });
    ASSERT_TRUE(PumpUntil([&] { return first.has_value() && second.has_value(); }));
    EXPECT_EQ(second->status, NetStatus::Busy);
    EXPECT_EQ(first->status, NetStatus::TimedOut) << "the busy refusal must not disturb the read under way";
}

TEST(TcpClient, EngineResetEndsTheOperationWhoseCompletionItDropped) {
    LoopbackServer server(LoopbackServer::Mode::Silent);
    TcpClient client({2.0f, 30.0f});
    ASSERT_TRUE(ConnectAndWait(client, "127.0.0.1", server.Port()).Ok());
    bool calledBack = false;
    client.ReadAsync(16, [&](const NetResult&, std::string) { calledBack = true; });
    // The reset throws away queued completions, and a client that waited for its own to run would
    // stay busy for good.
    Engine::Reset();
    EXPECT_FALSE(client.Busy()) << "the client would refuse every later operation";
    PumpUntil([] { return false; }, 0.1);
    EXPECT_FALSE(calledBack);

    // The same client object must be able to connect and read again after the reset, here to a new
    // server.
    LoopbackServer next(LoopbackServer::Mode::ReplyAndClose, "again");
    ASSERT_TRUE(ConnectAndWait(client, "127.0.0.1", next.Port()).Ok());
    const ReadOutcome read = ReadToEndAndWait(client, 64);
    EXPECT_EQ(read.data, "again");
}
