/*
 * Schedules and cancels local notifications through the engine service and runs the permission
 * request as a coroutine. The static calls use no state of the component; the numeric value of the
 * id is what links a cancel to its earlier schedule.
 */
#include "foundation/NotificationManager.h"

#include <array>
#include <utility>

#include "engine/core/DateTime.h"
#include "engine/services/LocalNotifications.h"

namespace Orvex {

namespace {

// Unit names must match exactly, case included, so "Hour" or "days" finds no row.
constexpr std::array<std::pair<std::string_view, double>, 4> SecondsPerUnit{{
    {"second", 1.0},
    {"minute", 60.0},
    {"hour", 3600.0},
    {"day", 86400.0},
}};

}  // namespace

void NotificationManager::RegisterNotification(NotificationIDs id, const std::string& title,
                                               const std::string& text, const std::string& smallIcon,
                                               const std::string& largeIcon, std::string_view timeType,
                                               float fireTime, const std::string& iosSubtitle,
                                               const std::string& androidChannelDescription) {
    (void)iosSubtitle;
    // One number serves both purposes: DAILY_REWARD gives notification id 1 and channel id "1", so
    // each kind has a channel of its own.
    const std::string channelId = std::to_string(static_cast<int>(id));
    NotificationChannel channel;
    channel.id = channelId;
    channel.name = "Orvex Channel";
    channel.importance = NotificationChannel::Default;
    channel.description = androidChannelDescription;
    // Comes before scheduling because the notification refers to this channel by its id.
    LocalNotifications::RegisterChannel(channel);

    LocalNotification notification;
    notification.id = static_cast<int>(id);
    notification.channelId = channelId;
    notification.title = title;
    notification.text = text;
    notification.smallIcon = smallIcon;
    notification.largeIcon = largeIcon;
    // For example, "hour" with a fireTime of 1.5 gives now plus 5400 seconds.
    for (const auto& [unit, seconds] : SecondsPerUnit)
        if (unit == timeType) notification.fireTime = DateTime::Now().AddSeconds(double(fireTime) * seconds);
    LocalNotifications::Schedule(notification);
}

void NotificationManager::CancelNotification(NotificationIDs id) {
    LocalNotifications::Cancel(static_cast<int>(id));
}

void NotificationManager::Start() {
    // Stops an earlier run first, so at most one routine waits for the answer.
    if (permissionRoutine) StopCoroutine(permissionRoutine);
    permissionRoutine = StartCoroutine(RequestPermission());
}

Coroutine NotificationManager::RequestPermission() {
    // The answer is not used: scheduling goes ahead whatever it is.
    LocalNotifications::RequestPermission();
    // Checks once per frame and ends as soon as the status is no longer pending, which may be on
    // the first check.
    while (LocalNotifications::PermissionStatus() == NotificationPermission::RequestPending)
        co_await NextFrame{};
}

}  // namespace Orvex
