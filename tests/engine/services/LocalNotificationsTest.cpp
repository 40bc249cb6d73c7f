/*
 * Covers notification channels and schedules that are kept in one JSON file in the data folder. A
 * channel has to be registered before a notification can use it, and the tests read entries back
 * through Channels and Scheduled to see what was stored. A damaged file is reported and set aside
 * as a copy, while entries that still read are carried over into a new file. The permission
 * request answers directly, without pumping frames, and is also a point at which damage is found.
 */
#include "engine/services/LocalNotifications.h"

#include <algorithm>
#include <fstream>

#include "tests/engine/services/ServicesTestSupport.h"

namespace {

NotificationChannel Channel(const std::string& id) {
    NotificationChannel channel;
    channel.id = id;
    channel.name = "Orvex Channel";
    channel.description = "Generic notifications";
    channel.importance = NotificationChannel::Default;
    return channel;
}

// The channel id is the notification id as text, so a test has to register Channel("1") before it
// schedules Reminder(1, ...). The quotes and the line break in the text must survive storage.
LocalNotification Reminder(int id, const std::string& title, std::optional<DateTime> fireTime) {
    LocalNotification n;
    n.id = id;
    n.channelId = std::to_string(id);
    n.title = title;
    n.text = "Come back for \"your\" reward\n";
    n.smallIcon = "small_icon";
    n.largeIcon = "large_icon";
    n.fireTime = fireTime;
    return n;
}

}  // namespace

class LocalNotificationsTest : public ServicesTest {};

TEST_F(LocalNotificationsTest, ScheduleRoundTripsThroughTheStoredFile) {
    // The odd tick count gives the time a fine fraction, which would be lost if the file kept a
    // coarser precision.
    const DateTime fire = DateTime::Now().AddHours(23).AddTicks(1234567);
    ASSERT_TRUE(LocalNotifications::RegisterChannel(Channel("0")));
    ASSERT_TRUE(LocalNotifications::RegisterChannel(Channel("1")));
    const auto daily = Reminder(1, "Daily reward", fire);
    const auto spin = Reminder(0, "Spin wheel", std::nullopt);
    // Id 1 is scheduled before id 0, so the index checks below also show that entries come back in
    // scheduling order and not sorted by id.
    ASSERT_TRUE(LocalNotifications::Schedule(daily));
    ASSERT_TRUE(LocalNotifications::Schedule(spin));

    EXPECT_TRUE(std::filesystem::exists(Data() / LocalNotifications::FileName));
    const auto stored = LocalNotifications::Scheduled();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], daily) << "the fire time and its kind must come back exactly";
    EXPECT_EQ(stored[0].fireTime->Kind(), DateTimeKind::Local);
    EXPECT_EQ(stored[1], spin);
    // A missing fire time has to stay missing and not come back as some default date.
    EXPECT_FALSE(stored[1].fireTime.has_value());
    EXPECT_EQ(LocalNotifications::Channels(), (std::vector{Channel("0"), Channel("1")}));
}

TEST_F(LocalNotificationsTest, SchedulingAnIdAgainReplacesItAndCancelRemovesOnlyIt) {
    ASSERT_TRUE(LocalNotifications::RegisterChannel(Channel("0")));
    ASSERT_TRUE(LocalNotifications::RegisterChannel(Channel("1")));
    ASSERT_TRUE(LocalNotifications::Schedule(Reminder(1, "first", std::nullopt)));
    ASSERT_TRUE(LocalNotifications::Schedule(Reminder(0, "spin", std::nullopt)));
    ASSERT_TRUE(LocalNotifications::Schedule(Reminder(1, "second", std::nullopt)));
    auto stored = LocalNotifications::Scheduled();
    ASSERT_EQ(stored.size(), 2u);
    // The replaced entry moves to the end: ids 1, 0 become 0, 1, with the new title at index 1.
    EXPECT_EQ(stored[1].title, "second");

    EXPECT_TRUE(LocalNotifications::Cancel(1));
    EXPECT_FALSE(LocalNotifications::Cancel(1)) << "a second cancel finds nothing";
    stored = LocalNotifications::Scheduled();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, 0);
}

TEST_F(LocalNotificationsTest, NotificationOnAnUnregisteredChannelIsRefused) {
    // No channel has been registered in this test, so even a complete notification is refused, and
    // nothing of it is stored.
    EXPECT_FALSE(LocalNotifications::Schedule(Reminder(1, "lost", std::nullopt)));
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_TRUE(Logged("unregistered channel"));
}

TEST_F(LocalNotificationsTest, EachDamagedScheduleIsSetAsideAndKeptWhileANewOneStarts) {
    struct Case {
        const char* why;
        std::string content;
    };
    // The first text breaks off early. The other two parse but have the wrong shape: an object
    // where the channel list belongs, and a number inside the notification list.
    const Case cases[] = {
        {"not valid JSON", "{\"notifications\": [ {\"id\": "},
        {"not a list of objects", R"({"channels": {"id": "1"}})"},
        {"not a list of objects", R"({"channels": [], "notifications": [7]})"},
    };
    std::vector<std::string> damaged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Drops the messages of earlier rounds, so the check below can only match one logged for
        // this content. Two rows share the same message.
        problems.clear();
        WriteData(LocalNotifications::FileName, c.content);
        EXPECT_TRUE(LocalNotifications::Scheduled().empty());
        EXPECT_TRUE(Logged(c.why));
        // The damaged file held no usable channel, so one must be registered before scheduling
        // works again. Both calls write a fresh file, which the next round replaces with new
        // damage.
        ASSERT_TRUE(LocalNotifications::RegisterChannel(Channel("1")));
        ASSERT_TRUE(LocalNotifications::Schedule(Reminder(1, "fresh", std::nullopt)));
        ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);

        // The expected list grows by one each round and is compared as a whole, so a copy lost or
        // overwritten in a later round is noticed too.
        damaged.push_back(c.content);
        std::sort(damaged.begin(), damaged.end());
        EXPECT_EQ(DamagedCopies(LocalNotifications::FileName), damaged)
            << "every damaged schedule is kept as it was, none saved over";
    }
}

TEST_F(LocalNotificationsTest, PermissionRequestCompletesAtOnceWithTheConfiguredAnswer) {
    const std::pair<const char*, NotificationPermission> cases[] = {
        {"allowed", NotificationPermission::Allowed},
        {"denied", NotificationPermission::Denied},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer);
        Settings::SetOverride("services.notifications.permission", answer);
        EXPECT_EQ(LocalNotifications::RequestPermission(), expected);
        EXPECT_EQ(LocalNotifications::PermissionStatus(), expected);
    }
}

// Damage found when the game starts (its first call is the permission request) costs only the entries
// that do not read: the rest stays scheduled, and the damaged file is kept beside it.
TEST_F(LocalNotificationsTest, ADamagedScheduleIsCheckedAtStartAndKeepsWhatReads) {
    // Four entries don't read: the number 7, the channel without an id, the text "x", and the
    // notification whose id is a string. Channel "1" has no name and is still kept, so two
    // channels and two notifications remain.
    const std::string content = R"({
        "channels": [{"id": "0", "name": "Orvex Channel"}, 7, {"name": "no id"}, {"id": "1"}],
        "notifications": [{"id": 1, "channel": "1", "title": "Daily reward"}, "x", {"id": "1"},
                          {"id": 0, "channel": "0", "title": "Spin wheel"}]
    })";
    WriteData(LocalNotifications::FileName, content);

    // Called for its effect on the file; the answer itself is not of interest here.
    LocalNotifications::RequestPermission();
    // Four bad entries must still add up to a single report.
    EXPECT_EQ(problems.size(), 1u) << "one error for the damaged file";
    EXPECT_EQ(DamagedCopies(LocalNotifications::FileName), std::vector<std::string>{content});

    // From here on the list shows only what the following reads report.
    problems.clear();
    const auto channels = LocalNotifications::Channels();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].id, "0");
    EXPECT_EQ(channels[1].id, "1");
    const auto scheduled = LocalNotifications::Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].title, "Daily reward");
    EXPECT_EQ(scheduled[1].title, "Spin wheel");
    EXPECT_TRUE(problems.empty()) << "the kept entries were stored again, so nothing is damaged now";
    // Reading again must not set the repaired file aside a second time.
    EXPECT_EQ(DamagedCopies(LocalNotifications::FileName).size(), 1u);
}
