/*
 * Asks one pacer for waits at made-up clock times; each answer depends on the slot left by the
 * calls before it, so their order matters.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/platform/FramePacer.h"

using namespace std::chrono_literals;

TEST(FramePacer, SpacesFramesAtTheRateWithoutCatchingUp) {
    FramePacer pacer;
    const auto t0 = FramePacer::Clock::time_point{} + 1s;
    EXPECT_EQ(pacer.Wait(t0, 0), 0ns) << "no cap";
    EXPECT_EQ(pacer.Wait(t0, 50), 20ms) << "the first frame waits one period";
    // The last slot was t0 + 20 ms, so the next is t0 + 40 ms, 15 ms after this call.
    EXPECT_EQ(pacer.Wait(t0 + 25ms, 50), 15ms) << "a frame that took 5 ms waits the rest of its slot";
    EXPECT_EQ(pacer.Wait(t0 + 100ms, 50), 0ns) << "a frame past its slot does not wait";
    EXPECT_EQ(pacer.Wait(t0 + 101ms, 50), 19ms) << "and the slots restart from it, with no burst";
    EXPECT_EQ(pacer.Wait(t0 + 101ms, 25), 40ms) << "a new rate counts from now";
    EXPECT_EQ(pacer.Wait(t0 + 101ms, -1), 0ns) << "-1 is the platform default: no cap";
}
