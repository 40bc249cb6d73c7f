/*
 * Checks when the synchronisation step runs, rather than what it sends, by letting frames of a
 * chosen length pass and counting steps. The count comes from a listener on one own object, whose
 * hook runs once in each step. The period is changed as a server would do it, through a command
 * fed into the session. The last test calls the step directly to see that a throwing listener does
 * not cut it short.
 */
#include "multiplayer/transport/MainThreadQueue.h"
#include "tests/multiplayer/sync/SyncStepTestSupport.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Orvex::MP {
namespace {

// The timers pacing the real step, on the virtual frame clock; the step is counted by an own
// object's per-step hook.
class SyncPacingTest : public Testing::SyncStepTest {
protected:
    void SetUp() override {
        SyncStepTest::SetUp();
        counted = Own("Counted", [](NetworkObjectSpecs& specs) { specs.syncPosition(true); });
        // Added after Own, which runs a step itself, so that step is not counted.
        counted->specs->onSyncUpdate()->AddListener([this](Ref<NetworkObject>) { ++steps; });
    }
    void SyncPeriod(std::int32_t rate) {
        // Encodes the command as a server packet and hands it to the session as if it had arrived
        // on TCP; the two frames afterwards give the timers time to follow.
        server.CommandAdd("Sync-Period", 0, rate);
        const auto bytes = server.CommandFinish(true);
        server.CommandBegin();
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        Frames(2, 0.02f);
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }

    Ref<NetworkObject> counted;
    int steps = 0;
    NetworkPackage server;
};

TEST_F(SyncPacingTest, DefaultPeriodRunsTheStepAboutTenTimesASecondAndNeverTwiceInAFrame) {
    Frames(3, 0.02f);  // the frame step starts the timers
    ASSERT_TRUE(mp->SyncTimerRunning(3));
    steps = 0;
    // 50 frames of 0.02 s make one second, about ten periods of 100 ms. Frame granularity can cost
    // a step or two, hence the range.
    Frames(50, 0.02f);
    EXPECT_GE(steps, 8);
    EXPECT_LE(steps, 10);
    steps = 0;
    // Two seconds in four frames would owe about 20 steps if missed periods were made up; the
    // limit of 4 shows that they are dropped.
    Frames(4, 0.5f);  // long frames: one step each at most
    EXPECT_LE(steps, 4);
    EXPECT_GE(steps, 3);
}

TEST_F(SyncPacingTest, SyncPeriodStopsRestartsAndRefusesANegativeRate) {
    Frames(3, 0.02f);
    ASSERT_TRUE(mp->SyncTimerRunning(3));
    struct Case {
        std::int32_t rate;
        std::int32_t periodMs;
        bool running;
        const char* why;
    };
    // The cases form a sequence, each starting from the state the one before left: 1000 / 3 gives
    // 333, and the refused -5 must leave exactly that.
    const Case cases[] = {
        {0, 0, false, "0 stops the step"},
        {10, 100, true, "10 starts it again at 100 ms"},
        {1001, 0, false, "above 1000 gives 0"},
        {3, 333, true, "integer division"},
        {-5, 333, true, "a negative rate is refused; the period stays"},
    };
    LogRecorder log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SyncPeriod(c.rate);
        EXPECT_EQ(mp->syncUpdateMs, c.periodMs);
        EXPECT_EQ(mp->SyncTimerRunning(3), c.running);
    }
    EXPECT_TRUE(log.AnyContains("-5"));
    steps = 0;
    // One second at the remaining 333 ms gives about three steps.
    Frames(50, 0.02f);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 4);
}

TEST_F(SyncPacingTest, RoutineTimerFlushesNothingBeforeTheConnectionIsReady) {
    // With the step stopped, only the routine timer is left to send the queued command.
    mp->syncUpdateMs = 0;
    mp->networkInfo.playerReady = false;
    mp->networkInfo.syncTimersStarted = true;
    mp->ReConfigure();
    mp->tcpNetworkPackage->CommandAdd("Game-Note", 0, std::string("waiting"));
    sent.clear();
    Frames(120, 0.02f);
    EXPECT_TRUE(sent.empty());
    mp->networkInfo.playerReady = true;
    // The command was held back, not dropped: it goes out once the player is ready.
    Frames(60, 0.02f);
    EXPECT_NE(Find(sent, "Game-Note"), nullptr);
}

TEST_F(SyncPacingTest, ThrowingHookIsLoggedByItsEventAndTheStepStillEnds) {
    LogRecorder log;
    counted->specs->onSyncUpdate()->AddListener(
        [](Ref<NetworkObject>) { throw std::runtime_error("hook broke"); });
    counted->transform()->SetPosition(Vector3(2, 2, 2));
    // Step calls the layer directly, without the timers. The position must still go out although a
    // listener of the same object threw.
    const auto out = Step();
    EXPECT_TRUE(layer->statusSyncUpdate);
    EXPECT_NE(Find(out, "GameObject-PositionXYZ"), nullptr);
    EXPECT_TRUE(log.AnyContains("hook broke"));
}

}  // namespace
}  // namespace Orvex::MP
