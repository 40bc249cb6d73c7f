#pragma once
#include <vector>

#include "engine/services/LocalNotification.h"
#include "engine/services/NotificationChannel.h"
#include "engine/services/NotificationPermission.h"

// Local notifications stored as a schedule in "<data>/notifications.json".
//
// - Channels and notifications are kept by id: registering either again replaces the old entry.
// - A notification goes only to a registered channel; an unknown channel is refused with a log line.
// - Every change is written at once (temporary file and rename). The first call in a process (the
//   permission request the game makes at start) checks the stored file. A damaged schedule file is
//   set aside under a name of its own (DamagedFile) with one logged error, and the channels and
//   notifications of it that read (objects with their id) are kept and stored again; changes are
//   refused while it cannot be set aside, so it is never saved over.
// - The permission request completes at once with the answer of "services.notifications.permission"
//   ("allowed", the default, or "denied").
// Main thread only.
class LocalNotifications {
public:
    static constexpr const char* FileName = "notifications.json";

    static bool RegisterChannel(const NotificationChannel& channel);
    static bool Schedule(const LocalNotification& notification);
    // True when a notification with that id was scheduled and is now gone.
    static bool Cancel(int id);
    static void CancelAll();

    static std::vector<NotificationChannel> Channels();
    static std::vector<LocalNotification> Scheduled();

    static NotificationPermission RequestPermission();
    // NotRequested until RequestPermission has run in this process.
    static NotificationPermission PermissionStatus();
};
