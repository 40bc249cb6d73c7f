/*
 * Checks how the game's notification calls reach the local notification service: each test calls
 * NotificationManager and then reads back what LocalNotifications holds. The fixture gives each
 * test its own data folder and an empty schedule, so the counts and ids seen are the test's own.
 * Fire times are checked against the clock read around the call, since the call takes its own
 * reading of the present moment.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/services/LocalNotifications.h"
#include "engine/store/Folders.h"
#include "foundation/NotificationManager.h"

namespace {

using Orvex::NotificationManager;
using Ids = NotificationManager::NotificationIDs;

class NotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Process id and test name both go into the folder name, so test processes running side by
        // side do not delete each other's data.
        folder = std::filesystem::temp_directory_path() /
                 ("truckgame-notifications-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Folders::SetPersistentData(folder);
        // The tests expect exactly one scheduled entry, so nothing may be left over from an
        // earlier test.
        LocalNotifications::CancelAll();
    }
    void TearDown() override {
        Engine::Reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(NotificationManagerTest, SchedulesOnItsOwnChannelAfterTheGivenTime) {
    // The call reads the clock somewhere between these two readings, so its fire time must lie
    // between before + 23 h and after + 23 h. An exact comparison would fail by the time the call
    // takes.
    const DateTime before = DateTime::Now();
    NotificationManager::RegisterNotification(Ids::DAILY_REWARD, "Daily reward", "Come back!", "small_icon",
                                              "large_icon", "hour", 23);
    const DateTime after = DateTime::Now();
    const auto scheduled = LocalNotifications::Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    const LocalNotification& n = scheduled[0];
    EXPECT_EQ(n.id, 1);
    EXPECT_EQ(n.channelId, "1");
    EXPECT_EQ(n.title, "Daily reward");
    EXPECT_EQ(n.smallIcon, "small_icon");
    ASSERT_TRUE(n.fireTime);
    EXPECT_GE(n.fireTime->Ticks(), before.AddHours(23).Ticks());
    EXPECT_LE(n.fireTime->Ticks(), after.AddHours(23).Ticks())
        << "23 hours after the call, by the local clock";

    const auto channels = LocalNotifications::Channels();
    ASSERT_EQ(channels.size(), 1u);
    NotificationChannel expected;
    expected.id = "1";
    expected.name = "Orvex Channel";
    expected.description = "Generic notifications";
    expected.importance = 3;
    EXPECT_EQ(channels[0], expected);
}

TEST_F(NotificationManagerTest, UnitsCancelAndReplace) {
    struct Case {
        const char* unit;
        double seconds;
    };
    for (const Case& c : {Case{"second", 30}, Case{"minute", 30 * 60.0}, Case{"day", 30 * 86400.0}}) {
        SCOPED_TRACE(c.unit);
        const DateTime before = DateTime::Now();
        NotificationManager::RegisterNotification(Ids::SPINWHEEL_REWARD, "Spin", "Ready", "s", "l", c.unit,
                                                  30);
        const auto scheduled = LocalNotifications::Scheduled();
        ASSERT_EQ(scheduled.size(), 1u) << "the same id replaces the earlier one";
        ASSERT_TRUE(scheduled[0].fireTime);
        // Ticks divided by ticks per second give seconds from the call: 30 for "second", 1800 for
        // "minute", 2592000 for "day". The 5-second tolerance absorbs a slow run and is still far
        // smaller than the gap between two units.
        const double offset =
            double(scheduled[0].fireTime->Ticks() - before.Ticks()) / TimeSpan::TicksPerSecond;
        EXPECT_NEAR(offset, c.seconds, 5.0);
    }
    NotificationManager::RegisterNotification(Ids::SPINWHEEL_REWARD, "Spin", "Ready", "s", "l", "week", 1);
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    EXPECT_FALSE(LocalNotifications::Scheduled()[0].fireTime) << "an unknown unit leaves the fire time unset";

    // With two ids pending, cancelling one must leave the other. The survivor is the daily reward,
    // whose id is 1.
    NotificationManager::RegisterNotification(Ids::DAILY_REWARD, "Daily", "Ready", "s", "l", "hour", 23);
    NotificationManager::CancelNotification(Ids::SPINWHEEL_REWARD);
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    EXPECT_EQ(LocalNotifications::Scheduled()[0].id, 1);
}

TEST_F(NotificationManagerTest, StartAsksForThePermission) {
    EXPECT_EQ(LocalNotifications::PermissionStatus(), NotificationPermission::NotRequested);
    GameObject::Create("Notifications")->AddComponent<NotificationManager>();
    // The status is read only after a tick, so that the new component gets to start. The check
    // accepts any answer to the request, granted or not.
    Engine::Tick(0.02f);
    EXPECT_NE(LocalNotifications::PermissionStatus(), NotificationPermission::NotRequested);
}

}  // namespace
