/*
 * Holds the settings of one camera spot and passes them on. The field of view and default offset
 * are chosen by orientation at the moment of the call, so a caller that must follow a screen
 * rotation has to ask again. GoToThisTarget hands the spot itself to the switch controller, and
 * UpdateLockedCameraOffset reaches the player camera's locked mode through that same controller.
 */
#include "driving/CameraPositionConfigurater.h"

#include "driving/CameraSwitchController.h"
#include "driving/NewVehicleCameraController.h"
#include "engine/scene/Reflection.h"
#include "foundation/UIWindowManager.h"

namespace Orvex {

// Without a window manager the answer is false, so the portrait values apply.
bool CameraPositionConfigurater::Landscape() {
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    return windows && windows->currentOrientation == UIWindowOrientation::Landscape;
}

float CameraPositionConfigurater::GetCurrentFov() const {
    return Landscape() ? landsacpeFov : portraitFov;
}

Vector3 CameraPositionConfigurater::GetCurrentDefaultLockedOffset() const {
    return Landscape() ? lDefaultCameraOffset : pDefaultCameraOffset;
}

// Does nothing when there is no switch controller.
void CameraPositionConfigurater::GoToThisTarget() {
    if (const Ref<CameraSwitchController> switcher = CameraSwitchController::Instance())
        switcher->GoToTarget(Ref<CameraPositionConfigurater>(this));
}

void CameraPositionConfigurater::UpdateLockedCameraOffset(Vector3 newOffset) {
    // Stored before the lookups below, so the spot keeps the offset even when no controller is
    // found; CameraSwitchController::GoToTarget reads it from here for the flight to a Locked
    // spot.
    lockedCameraOffset = newOffset;
    const Ref<CameraSwitchController> switcher = CameraSwitchController::Instance();
    if (!switcher) return;
    if (const Ref<NewVehicleCameraController> controller = switcher->playerCameraController())
        controller->locked.SetOffset(newOffset);
}

void CameraPositionConfigurater::Reflect(TypeBuilder<CameraPositionConfigurater>& type) {
    type.Base<Behaviour>()
        .Field("cameraModeType", &CameraPositionConfigurater::cameraModeType)
        .Field("portraitFov", &CameraPositionConfigurater::portraitFov)
        .Field("landsacpeFov", &CameraPositionConfigurater::landsacpeFov)
        .Field("ortographic", &CameraPositionConfigurater::ortographic)
        .Field("ortographicSize", &CameraPositionConfigurater::ortographicSize)
        .Field("lockedCameraOffset", &CameraPositionConfigurater::lockedCameraOffset)
        .Field("pDefaultCameraOffset", &CameraPositionConfigurater::pDefaultCameraOffset)
        .Field("lDefaultCameraOffset", &CameraPositionConfigurater::lDefaultCameraOffset)
        .Field("touchOrbitTargetAngles", &CameraPositionConfigurater::touchOrbitTargetAngles)
        .Field("mouseOrbitDistanceRange", &CameraPositionConfigurater::mouseOrbitDistanceRange)
        .Field("mouseOrbitDistance", &CameraPositionConfigurater::mouseOrbitDistance)
        .Method("GoToThisTarget", &CameraPositionConfigurater::GoToThisTarget)
        .Method("UpdateLockedCameraOffset", &CameraPositionConfigurater::UpdateLockedCameraOffset);
}

}  // namespace Orvex
