#pragma once
#include <string>

// A channel that local notifications are posted on, with the options a user sees for it.
struct NotificationChannel {
    // The platform's importance scale.
    enum Importance { None = 0, Low = 2, Default = 3, High = 4 };

    std::string id;
    std::string name;
    std::string description;
    int importance = Default;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    bool canBypassDnd = false;
    int lockScreenVisibility = 0;  // 0 private, 1 public, -1 secret
    std::string group;

    bool operator==(const NotificationChannel&) const = default;
};
