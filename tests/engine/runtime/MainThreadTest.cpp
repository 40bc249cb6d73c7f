/*
 * Checks the queue that carries work from any thread to the main thread: Post stores a callable,
 * and the next Engine::Tick runs it on the main thread. Work posted during a tick waits for the
 * following one, and Engine::Reset discards what is still queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/MainThread.h"

TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsOnTheMainThreadInTheNextFrame) {
    Engine::Reset();
    std::atomic<int> ranOnMain{0};
    // Starts as true, so the later check fails unless a worker really stored false.
    std::atomic<bool> otherSaysMain{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            otherSaysMain = MainThread::IsMainThread();
            for (int i = 0; i < 100; ++i)
                MainThread::Post([&] {
                    if (MainThread::IsMainThread()) ++ranOnMain;
                });
        });
    }
    // After the joins all 4 x 100 callables are queued, so one tick must run exactly 400.
    for (auto& t : threads) t.join();
    EXPECT_FALSE(otherSaysMain);
    EXPECT_TRUE(MainThread::IsMainThread());
    EXPECT_EQ(ranOnMain, 0) << "nothing runs before the frame";
    Engine::Tick(0.02f);
    EXPECT_EQ(ranOnMain, 400);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextFrameAndResetDropsIt) {
    Engine::Reset();
    int runs = 0;
    MainThread::Post([&] {
        ++runs;
        MainThread::Post([&] { ++runs; });
    });
    Engine::Tick(0.02f);
    EXPECT_EQ(runs, 1);
    Engine::Tick(0.02f);
    EXPECT_EQ(runs, 2);
    MainThread::Post([&] { ++runs; });
    Engine::Reset();
    Engine::Tick(0.02f);
    EXPECT_EQ(runs, 2);
}
