#pragma once
#include <optional>
#include <string>

#include "engine/core/DateTime.h"

// One scheduled local notification: what it shows, when it fires and the channel it goes to.
struct LocalNotification {
    int id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    // Local time at which it fires; unset means the earliest date (fires at once).
    std::optional<DateTime> fireTime;

    bool operator==(const LocalNotification&) const = default;
};
