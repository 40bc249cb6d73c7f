/*
 * Exercises the throttled error reports and the clock they depend on. A fake clock, held in nowMs
 * and installed as the UtcClock source, lets each test choose the time of a report. SystemError
 * answers at once whether the report went out, while its event waits in MainThreadQueue until
 * Drain runs on the thread that SetUp registered as the main one.
 */
#include "multiplayer/transport/SystemErrors.h"

#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/UtcClock.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Orvex::MP;

namespace {

class SystemErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::SetMainThreadId(MainThreadQueue::CurrentThreadId());
        UtcClock::SetSource([this] { return nowMs.load(); });
    }
    void TearDown() override {
        // The source lambda captures this fixture, so it must be removed before the fixture is
        // destroyed. The queue is then drained until empty, so events left by one test cannot run
        // in the next.
        UtcClock::SetSource(nullptr);
        while (MainThreadQueue::PendingCount() > 0) (void)MainThreadQueue::Drain();
    }
    // Adding 0.5 before the cast rounds to the nearest millisecond, so 15.9 gives 15900 even if
    // the product falls a hair short. This holds for times from zero up; the test for a time
    // before 1970 sets nowMs directly.
    void At(double seconds) { nowMs = static_cast<std::int64_t>(seconds * 1000.0 + 0.5); }

    std::atomic<std::int64_t> nowMs{0};
    SystemErrors errors;
};

TEST_F(SystemErrorsTest, ASecondReportInsideSixWholeSecondsIsDropped) {
    struct Case {
        double first, second;
        bool secondGoesOut;
        const char* why;
    };
    const Case cases[] = {
        {100.0, 103.0, false, "3 s after the last report"},
        {10.9, 16.1, true, "5.2 s apart but six whole-second ticks (16 - 10)"},
        {10.0, 15.9, false, "5.9 s apart, five whole-second ticks"},
        {100.0, 106.0, true, "exactly six seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new object per row, because a report remembered from the previous row could suppress
        // this row's first one.
        SystemErrors fresh;
        At(c.first);
        EXPECT_TRUE(fresh.SystemError("ERR-TIMEOUT", "Connection Timeout"));
        At(c.second);
        EXPECT_EQ(fresh.SystemError("ERR-TIMEOUT", "Connection Timeout"), c.secondGoesOut);
    }
}

TEST_F(SystemErrorsTest, DroppedReportsDoNotMoveTheWindow) {
    std::vector<int> wentOut;
    // One attempt each second. If a dropped attempt restarted the window, the gap would never
    // reach six seconds and only 100 would go out.
    for (int second = 100; second <= 112; ++second) {
        At(second);
        if (errors.SystemError("NETWORK-ERROR-TCP", "Connection Failed")) wentOut.push_back(second);
    }
    EXPECT_EQ(wentOut, (std::vector<int>{100, 106, 112}));
}

TEST_F(SystemErrorsTest, AReportIsLoggedExactlyAndRaisedOnTheMainThread) {
    LogRecorder log;
    std::vector<std::string> raised;
    errors.OnUiSystemError() +=
        [&](const std::string& code, const std::string& message) { raised.push_back(code + "|" + message); };
    At(50);
    std::thread receiveThread([&] {
        EXPECT_TRUE(errors.SystemError("NETWORK-ERROR-TCP", "Connection Failed"));
        EXPECT_TRUE(errors.SystemError("NETWORK-ERROR-UDP", "Connection Failed"))
            << "codes never suppress each other";
    });
    receiveThread.join();
    EXPECT_TRUE(raised.empty()) << "the event waits for the main thread";
    ASSERT_TRUE(MainThreadQueue::Drain().Ok());
    EXPECT_EQ(raised, (std::vector<std::string>{"NETWORK-ERROR-TCP|Connection Failed",
                                                "NETWORK-ERROR-UDP|Connection Failed"}));
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("SystemError NETWORK-ERROR-TCP => Connection Failed"), std::string::npos)
        << log.errors[0];
}

TEST_F(SystemErrorsTest, TwoThreadsReportingTheSameCodeAtOnceGiveOneReport) {
    // The clock stands still, so the window cannot expire during the 400 calls, and a second
    // success could only come from two threads passing the check together.
    At(1000);
    std::atomic<int> out{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k)
                out += errors.SystemError("NETWORK-ERROR-UDP", "Connection Failed") ? 1 : 0;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(out.load(), 1);
}

TEST_F(SystemErrorsTest, GetTimeCutsTheFractionAndUsesSixtyFourBitsInside) {
    At(16.999);
    EXPECT_EQ(UtcClock::GetTime(), 16);
    // -1500 ms is -1.5 s, which rounds down to -2; plain integer division would cut it to -1.
    nowMs = -1500;
    EXPECT_EQ(UtcClock::GetTime64(), -2) << "before 1970 the whole seconds still round down";
    nowMs = 3000000000000LL;  // year 2065
    EXPECT_EQ(UtcClock::GetTime64(), 3000000000LL);
    // 3,000,000,000 s does not fit 32 signed bits, so GetTime stops at the largest value instead
    // of wrapping to a negative one.
    EXPECT_EQ(UtcClock::GetTime(), INT32_MAX);
}

}  // namespace
