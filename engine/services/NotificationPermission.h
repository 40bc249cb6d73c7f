#pragma once

// The platform's answer to the permission of posting notifications.
enum class NotificationPermission {
    NotRequested = 0,
    Allowed = 1,
    Denied = 2,
    DeniedAndDontAskAgain = 3,
    RequestPending = 4,
    NotificationsBlockedForApp = 5,
};
