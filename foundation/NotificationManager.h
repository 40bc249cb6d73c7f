#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"

namespace Orvex {

// Asks for the permission to post notifications when it starts, and schedules and cancels the
// local notifications of the daily reward and the spin wheel (one fixed id each).
class NotificationManager : public Behaviour {
public:
    // The notification's id and, as decimal text, its channel's id.
    enum class NotificationIDs { SPINWHEEL_REWARD = 0, DAILY_REWARD = 1 };

    // Registers the channel "Orvex Channel" (id = the decimal id, default importance) and schedules
    // the notification `fireTime` units of `timeType` ("second", "minute", "hour", "day") after now by
    // the local clock; any other unit leaves the fire time unset (the earliest date).
    // `iosSubtitle` is not used on this platform.
    static void RegisterNotification(NotificationIDs id, const std::string& title, const std::string& text,
                                     const std::string& smallIcon, const std::string& largeIcon,
                                     std::string_view timeType, float fireTime,
                                     const std::string& iosSubtitle = "",
                                     const std::string& androidChannelDescription = "Generic notifications");
    static void CancelNotification(NotificationIDs id);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override;

private:
    Coroutine RequestPermission();
    CoroutineHandle permissionRoutine;
};

}  // namespace Orvex
