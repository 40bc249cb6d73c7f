/*
 * Checks how TimeManager keeps UTC time by driving the engine's virtual clock by hand and letting
 * a local DaytimeServer play the time service. UtcNow is tested as an anchor taken at start-up
 * plus the real time since then: a good reply moves the anchor, and a failed query must leave it
 * untouched. Queries are asynchronous, so a test has to keep calling Engine::Tick until the
 * callback has set its result. Settings overrides steer host, port and timeouts, and are cleared
 * after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Settings.h"
#include "foundation/TimeManager.h"
#include "tests/support/DaytimeServer.h"

namespace {

using Orvex::TimeManager;

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Settings::SetOverride("timeSource.host", "127.0.0.1");
        // Short timeouts keep the failing cases well inside the 10 s that Query allows.
        Settings::SetOverride("timeSource.connectTimeoutSeconds", "2");
        Settings::SetOverride("timeSource.readTimeoutSeconds", "0.5");
    }
    void TearDown() override {
        Settings::ClearOverrides();
        Engine::Reset();
    }

    // Runs frames of the virtual clock until the query has ended (bounded by wall time).
    static std::optional<bool> Query(int port) {
        Settings::SetOverride("timeSource.port", std::to_string(port));
        std::optional<bool> result;
        TimeManager::GetUtcTimeAsync([&](bool corrected) { result = corrected; });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Each pass moves the virtual clock 10 ms and sleeps 2 ms of wall time, which gives the
        // server time to answer. An empty result after the loop means the callback never ran,
        // which a test can tell apart from a reported false.
        while (!result && std::chrono::steady_clock::now() < giveUp) {
            Engine::Tick(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return result;
    }
    // The anchor: UTC at start-up.
    static std::int64_t AnchorTicks() {
        // Subtracting the elapsed virtual time cancels the frames run in between, so readings
        // taken before and after a query are equal if no correction took place.
        return TimeManager::UtcNow().Ticks() -
               std::llround(Time::realtimeSinceStartupAsDouble() * double(TimeSpan::TicksPerSecond));
    }
};

TEST_F(TimeManagerTest, FollowsRealTimeSinceStartNotTheDeviceClock) {
    const DateTime before = TimeManager::UtcNow();
    const std::int64_t device = DateTime::UtcNow().Ticks();
    EXPECT_LT(std::abs(before.Ticks() - device), TimeSpan::TicksPerSecond)
        << "starts on the device's UTC clock";
    // 0.5 is exact in binary, so 100 steps add up to precisely 50 s and the ticks can be compared
    // with equality.
    for (int i = 0; i < 100; ++i) Engine::Tick(0.5f);  // 50 s of virtual real time, in no time at all
    EXPECT_EQ(TimeManager::UtcNow().Ticks() - before.Ticks(), 50 * TimeSpan::TicksPerSecond);
    EXPECT_EQ(TimeManager::UtcNow().Kind(), DateTimeKind::Utc);
}

TEST_F(TimeManagerTest, AGoodReplyMovesTheClockToTheServersTime) {
    // Five virtual seconds pass first, so a correction that ignored the time since start would
    // show up as a 5 s error.
    for (int i = 0; i < 10; ++i) Engine::Tick(0.5f);
    DaytimeServer server("\n60305 23-12-27 14:30:05 00 0 0 123.4 UTC(NIST) * \n");
    std::int64_t atReply = 0;
    Settings::SetOverride("timeSource.port", std::to_string(server.Port()));
    std::optional<bool> result;
    TimeManager::GetUtcTimeAsync([&](bool corrected) {
        result = corrected;
        // Read inside the callback, which proves that the new time is already in force when the
        // caller is told.
        atReply = TimeManager::UtcNow().Ticks();
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result && std::chrono::steady_clock::now() < giveUp) {
        Engine::Tick(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(atReply, DateTime(2023, 12, 27, 14, 30, 5).Ticks())
        << "UtcNow is the server's time at the reply";
    Engine::Tick(0.25f);
    EXPECT_EQ(TimeManager::UtcNow().Ticks(), atReply + TimeSpan::TicksPerSecond / 4)
        << "then runs on real time";
    EXPECT_EQ(server.Connections(), 1);
}

TEST_F(TimeManagerTest, RepliesThatDoNotParseLeaveTheClockAsItWas) {
    struct Case {
        const char* why;
        std::string reply;
        bool silent;
    };
    // The date and time fill characters 7 to 23, so a reply needs at least 24; the first one here
    // has 21.
    const Case cases[] = {
        {"a reply shorter than 24 characters", "\n60305 23-12-27 14:30", false},
        {"letters in the date positions", "\n60305 ab-cd-ef gh:ij:kl 00 0 0 UTC(NIST) *\n", false},
        {"a month out of range", "\n60305 23-13-27 14:30:05 00 0 0 UTC(NIST) *\n", false},
        {"nothing at all", "", false},
        {"a server that never answers (the read limit ends it)", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DaytimeServer server(c.reply, c.silent);
        const std::int64_t anchor = AnchorTicks();
        EXPECT_EQ(Query(server.Port()), std::optional<bool>(false));
        EXPECT_EQ(AnchorTicks(), anchor);
    }
}

TEST_F(TimeManagerTest, NoServerLeavesTheClockAsItWas) {
    int closedPort = 0;
    {
        // The server lives only for this block; its port number is kept so that the query meets a
        // port with no DaytimeServer behind it.
        DaytimeServer gone("");
        closedPort = gone.Port();
    }
    const std::int64_t anchor = AnchorTicks();
    EXPECT_EQ(Query(closedPort), std::optional<bool>(false));
    EXPECT_EQ(Query(70000), std::optional<bool>(false)) << "a port outside 1..65535 from the settings";
    EXPECT_EQ(AnchorTicks(), anchor);
    TimeManager::InitializeTime();  // fire and forget: must neither block nor report
}

TEST(DaytimeReply, ParsesTheSeventeenCharactersAtIndexSeven) {
    DateTime utc;
    EXPECT_TRUE(TimeManager::ParseDaytimeReply("\n60305 24-02-29 23:59:59 00 0 0 UTC", utc));
    EXPECT_EQ(utc, DateTime(2024, 2, 29, 23, 59, 59));
    EXPECT_FALSE(TimeManager::ParseDaytimeReply("\n60305 23-02-29 23:59:59 00 0 0 UTC", utc))
        << "no such day";
    EXPECT_FALSE(TimeManager::ParseDaytimeReply("\n60305 23-12-27 25:00:00 00 0 0 UTC", utc));
    // This text has 32 characters, so its length does not reject it; the 17 characters from index
    // 7 read "7 14:30:05 plus m", which is no date.
    EXPECT_FALSE(TimeManager::ParseDaytimeReply("23-12-27 14:30:05 plus more text", utc)) << "wrong layout";
}

}  // namespace
