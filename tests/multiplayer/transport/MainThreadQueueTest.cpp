/*
 * Checks when and where work given to MainThreadQueue runs: directly when the caller is on the
 * main thread, otherwise at the next drain. The fixture declares the test's own thread to be the
 * main one, and a short-lived helper thread does the posting. Results are collected in locals of
 * the test and compared after the drain.
 */
#include "multiplayer/transport/MainThreadQueue.h"

#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Orvex::MP::MainThreadQueue;

namespace {

// Makes this test's thread the main thread and leaves the queue empty behind it.
class MainThreadQueueTest : public ::testing::Test {
protected:
    // The queue is reached through static calls and shared by the tests, so leftovers are drained
    // before the test as well as after it.
    void SetUp() override {
        MainThreadQueue::SetMainThreadId(MainThreadQueue::CurrentThreadId());
        DrainAll();
    }
    void TearDown() override { DrainAll(); }
    static void DrainAll() {
        while (MainThreadQueue::PendingCount() > 0) (void)MainThreadQueue::Drain();
    }
    // Joining before returning means all posts are queued by then, and the test can read its plain
    // locals without a lock.
    template <class F>
    static void OnOtherThread(F work) {
        std::thread thread(work);
        thread.join();
    }
};

TEST_F(MainThreadQueueTest, OnTheMainThreadRunsBeforeReturningAlsoInsideADrain) {
    std::vector<std::string> order;
    MainThreadQueue::RunOnMainThread([&] { order.push_back("direct"); });
    EXPECT_EQ(order, std::vector<std::string>{"direct"});

    OnOtherThread([&] {
        MainThreadQueue::RunOnMainThread([&] {
            order.push_back("outer begins");
            // The drain runs the outer item on the main thread, so this call runs at once; if it
            // were queued, "nested" would follow "outer ends".
            MainThreadQueue::RunOnMainThread([&] { order.push_back("nested"); });
            order.push_back("outer ends");
        });
    });
    EXPECT_EQ(order.size(), 1u) << "a post from another thread must wait for the drain";
    ASSERT_TRUE(MainThreadQueue::Drain().Ok());
    EXPECT_EQ(order, (std::vector<std::string>{"direct", "outer begins", "nested", "outer ends"}));
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, BeforeTheMainThreadIsKnownEveryCallQueues) {
    // Id 0 stands for no known main thread, so even a call from the test's own thread has to wait.
    MainThreadQueue::SetMainThreadId(0);
    int runs = 0;
    MainThreadQueue::RunOnMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u);
    MainThreadQueue::SetMainThreadId(MainThreadQueue::CurrentThreadId());
    ASSERT_TRUE(MainThreadQueue::Drain().Ok());
    EXPECT_EQ(runs, 1);
}

TEST_F(MainThreadQueueTest, QueuedArgumentsAreTheValuesOfTheMomentOfPosting) {
    std::string seen;
    OnOtherThread([&] {
        std::string text = "posted";
        int number = 7;
        // The item captures only seen by reference; the rest travels as arguments. text and number
        // are changed below and gone by the time of the drain, so the queue must hold its own
        // copies.
        MainThreadQueue::RunOnMainThread(
            [&](const std::string& t, int n, bool flag, float f, double d, char c, long l) {
                seen = t + " " + std::to_string(n) + (flag ? " true " : " false ") + std::to_string(int(f)) +
                       " " + std::to_string(int(d)) + " " + c + " " + std::to_string(l);
            },
            text, number, true, 2.0f, 3.0, 'x', 9L);
        text = "changed";
        number = 8;
    });
    ASSERT_TRUE(MainThreadQueue::Drain().Ok());
    EXPECT_EQ(seen, "posted 7 true 2 3 x 9");
}

TEST_F(MainThreadQueueTest, AFailingItemEndsTheDrainAndTheRestRunNextTime) {
    LogRecorder log;
    std::vector<int> ran;
    OnOtherThread([&] {
        MainThreadQueue::RunOnMainThread([&] { ran.push_back(1); });
        // The exception must not escape the drain: it comes back as the result's error text and is
        // logged once.
        MainThreadQueue::RunOnMainThread([] { throw std::runtime_error("broken item"); });
        MainThreadQueue::RunOnMainThread([&] { ran.push_back(3); });
        MainThreadQueue::RunOnMainThread([&] { ran.push_back(4); });
    });
    const auto first = MainThreadQueue::Drain();
    EXPECT_FALSE(first.Ok());
    EXPECT_EQ(first.Error(), "broken item");
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.AnyContains("broken item"));

    ASSERT_TRUE(MainThreadQueue::Drain().Ok());
    // The failed item is not retried: 3 and 4 run, and nothing is thrown again.
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST_F(MainThreadQueueTest, AnEmptyDrainDoesNothing) {
    LogRecorder log;
    EXPECT_TRUE(MainThreadQueue::Drain().Ok());
    EXPECT_TRUE(log.errors.empty());
}

// Four threads post 10,000 items each while the main thread drains: every item runs exactly once,
// never two at a time, and each thread's items in its own order.
TEST_F(MainThreadQueueTest, FourThreadsPostingAtOnceKeepEachThreadsOrder) {
    constexpr int Threads = 4;
    constexpr int Posts = 10000;
    std::vector<std::vector<int>> seen(Threads);
    int running = 0;
    bool overlapped = false;
    // Only this counter is atomic, because the poster threads touch nothing else of the test's
    // state; running, overlapped and seen are used by the items alone, on the draining thread.
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop changes it while the threads start; t and i are
        // then passed as arguments since the items may run after both have moved on.
        posters.emplace_back([&, t] {
            for (int i = 0; i < Posts; ++i) {
                MainThreadQueue::RunOnMainThread(
                    [&](int thread, int index) {
                        // An item running alone raises running from 0 to 1; one that starts inside
                        // or beside another would see 2, and the flag then stays set.
                        overlapped |= ++running != 1;
                        seen[thread].push_back(index);
                        --running;
                    },
                    t, i);
            }
            finished.fetch_add(1);
        });
    }
    while (finished.load() < Threads) ASSERT_TRUE(MainThreadQueue::Drain().Ok());
    for (auto& poster : posters) poster.join();
    // The loop may end with items posted after its last drain still queued; this drain takes them.
    ASSERT_TRUE(MainThreadQueue::Drain().Ok());

    EXPECT_FALSE(overlapped);
    for (int t = 0; t < Threads; ++t) {
        // The size is asserted first so that the indexing below stays in range; together the two
        // checks rule out lost, repeated and reordered items.
        ASSERT_EQ(seen[t].size(), std::size_t(Posts)) << "thread " << t;
        for (int i = 0; i < Posts; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t << " out of order";
    }
}

}  // namespace
