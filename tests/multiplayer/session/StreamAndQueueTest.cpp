/*
 * Checks how the tcp stream and the command queue behave when they are full, closed or hit by a
 * failing run. The stream tests connect to a local listener that never reads, once to overfill the
 * sending side and once to close while a read is waiting. The dispatcher tests hold run 0 inside
 * the handler with an atomic flag so that later runs must queue, then release it and check what
 * was run and in which order.
 */
#include "multiplayer/transport/CommandDispatcher.h"
#include "multiplayer/transport/TcpSessionStream.h"
#include "tests/support/RawTestListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace Orvex::MP;

namespace {

TEST(TcpSessionStream, APeerThatStopsReadingFailsTheConnectionPastTheUnsentLimit) {
    RawTestListener silent(RawTestListener::Mode::Silent);  // accepts and never reads
    // The unsent limit is 256 KiB, which is four of the 64 KiB runs written below.
    TcpSessionStream stream(256 * 1024, 30.0f);
    ASSERT_TRUE(stream.Connect("127.0.0.1", silent.Port(), 5.0f).Ok());
    const std::vector<std::uint8_t> run(64 * 1024, 0x42);
    // The cap of 4096 runs, 256 MiB in total, ends the loop even if Write keeps succeeding; the
    // check after it turns that case into a failure.
    int taken = 0;
    while (taken < 4096 && stream.Write(run)) ++taken;  // the system buffers fill, then ours
    EXPECT_LT(taken, 4096) << "the unsent limit was never reached";
    EXPECT_FALSE(stream.Open());
    EXPECT_FALSE(stream.Write(run)) << "a failed stream takes nothing more";
    std::vector<std::uint8_t> buffer(16);
    std::size_t received = 0;
    // The reading side must learn why the connection failed, although it was a write that overran
    // the limit.
    const NetResult read = stream.Read(buffer, received, 5.0f);
    EXPECT_FALSE(read.Ok());
    EXPECT_NE(read.message.find("bytes waiting to be sent"), std::string::npos) << read.message;
}

TEST(TcpSessionStream, CloseEndsAWaitingReadAsCancelled) {
    RawTestListener silent(RawTestListener::Mode::Silent);
    TcpSessionStream stream(1 << 20, 30.0f);
    ASSERT_TRUE(stream.Connect("127.0.0.1", silent.Port(), 5.0f).Ok());
    NetResult read;
    std::thread reader([&] {
        std::vector<std::uint8_t> buffer(16);
        std::size_t received = 0;
        read = stream.Read(buffer, received, 30.0f);
    });
    // Gives the reader time to be waiting inside Read before Close is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    stream.Close();
    reader.join();
    EXPECT_EQ(read.status, NetStatus::Cancelled);
    // Two seconds is far below the limit of 30 given to Read, so passing means that Close ended
    // the wait and not the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(CommandDispatcher, AFullQueueMakesAWaitingCallerWaitAndLosesNothing) {
    CommandDispatcher dispatcher(2);
    std::mutex lock;
    std::vector<std::size_t> order;
    std::atomic<bool> release{false};
    dispatcher.SetRunHandler([&](const CommandProcessQueueItem& item) {
        if (item.package.at(0) == 0) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard<std::mutex> guard(lock);
        order.push_back(item.package.at(0));
    });
    const auto item = [](std::uint8_t n) { return CommandProcessQueueItem{"tcp", nullptr, {n}, 1}; };
    // Run 0 needs its own thread because its call stays in the handler until release is set. The
    // loop after it waits for the dispatcher to become busy, so the next runs are queued and not
    // executed directly.
    std::thread busy([&] { dispatcher.CommandProcess(item(0)); });
    while (dispatcher.Idle()) std::this_thread::yield();
    // The second argument decides whether a caller goes on waiting for room; true means it does
    // not give up. Runs 1 and 2 fill the capacity of two, so these calls return while run 0 still
    // blocks.
    dispatcher.CommandProcess(item(1), [] { return true; });
    dispatcher.CommandProcess(item(2), [] { return true; });
    std::atomic<bool> thirdIn{false};
    std::thread waiting([&] {
        dispatcher.CommandProcess(item(3), [] { return true; });  // the queue is full: waits
        thirdIn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(thirdIn) << "a receive thread waits for room instead of growing the queue";
    EXPECT_LE(dispatcher.QueuedRuns(), 2u);
    release = true;
    busy.join();
    waiting.join();
    while (!dispatcher.Idle()) std::this_thread::yield();
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
}

// With room for one, run 1 takes the place and run 2 must wait; its callback answers false, so it
// is missing from the result. Run 9 throws, and the dispatcher must become idle again for run 4 to
// go through.
TEST(CommandDispatcher, AGivenUpWaitDropsOnlyThatRunAndAThrowingRunReleases) {
    CommandDispatcher dispatcher(1);
    std::atomic<bool> release{false};
    std::vector<int> seen;
    dispatcher.SetRunHandler([&](const CommandProcessQueueItem& item) {
        if (item.package.at(0) == 0) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (item.package.at(0) == 9) throw std::runtime_error("malformed");
        seen.push_back(item.package.at(0));
    });
    const auto item = [](std::uint8_t n) { return CommandProcessQueueItem{"udp", nullptr, {n}, 1}; };
    std::thread busy([&] { dispatcher.CommandProcess(item(0)); });
    while (dispatcher.Idle()) std::this_thread::yield();
    dispatcher.CommandProcess(item(1), [] { return true; });
    dispatcher.CommandProcess(item(2), [] { return false; });  // its connection ended while it waited
    release = true;
    busy.join();
    EXPECT_FALSE(dispatcher.CommandProcess(item(9))) << "the failed run is reported to its caller";
    EXPECT_TRUE(dispatcher.Idle());
    EXPECT_TRUE(dispatcher.CommandProcess(item(4)));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 4}));
}

}  // namespace
