/*
 * Adjusts the game's camera controller for a trailer, with separate figures for portrait and
 * landscape windows. UpdateCameraConfig finds the controller through the game manager, points its
 * touch orbit at this trailer, then adds the deltas to the orbit and to both smooth-follow modes.
 * The Reflect functions register the delta records and the parameterless update under the names
 * that reflection uses.
 */
#include "driving/TrailerViewConfig.h"

#include "driving/NewVehicleCameraController.h"
#include "engine/scene/Reflection.h"
#include "foundation/UIWindowManager.h"
#include "game/GameManager.h"

namespace Orvex {

UIWindowOrientation TrailerViewConfig::WindowOrientation() {
    // Without a window manager the result is Undefined, which PerOrientation::For resolves to the
    // landscape record.
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    return windows ? windows->currentOrientation : UIWindowOrientation::Undefined;
}

// Changes the live settings in place and keeps no copy of the old ones, so deltas add up over
// calls: a minDistance of 6 with a delta of 2 becomes 8, and 10 after a second call. Call it on
// the truck's own values.
void TrailerViewConfig::UpdateCameraConfig(UIWindowOrientation orientation) {
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<NewVehicleCameraController> controller =
        manager ? RefCast<NewVehicleCameraController>(manager->cameraController) : nullptr;
    // No game manager, or a camera controller of another type, leaves everything unchanged.
    if (!controller) return;
    CameraTouchOrbit& orbit = controller->touchOrbit;
    orbit.trailer = transform();
    orbit.currentTrailerViewConfig = Ref<TrailerViewConfig>(this);
    const TouchOrbitDelta& delta = touchOrbit.For(orientation);
    orbit.minVerticalAngle += delta.minVerticalAngle;
    orbit.maxVerticalAngle += delta.maxVerticalAngle;
    orbit.minDistance += delta.minDistance;
    orbit.maxDistance += delta.maxDistance;
    orbit.height += delta.height;
    // Assigned rather than added, because the record holds an absolute offset here; repeated calls
    // leave the same value.
    orbit.cameraTargetMaxZOffset = delta.cameraTargetMaxZOffset;
    const auto addFollow = [orientation](CameraSmoothFollow& mode,
                                         const PerOrientation<SmoothFollowDelta>& deltas) {
        const SmoothFollowDelta& follow = deltas.For(orientation);
        mode.distance += follow.distance;
        mode.height += follow.height;
        mode.viewHeightRatio += follow.viewHeightRatio;
    };
    addFollow(controller->smoothFollow1, smoothFollow1);
    addFollow(controller->smoothFollow2, smoothFollow2);
}

void TrailerViewConfig::TouchOrbitDelta::Reflect(TypeBuilder<TouchOrbitDelta>& type) {
    type.Field("minVerticalAngle", &TouchOrbitDelta::minVerticalAngle)
        .Field("maxVerticalAngle", &TouchOrbitDelta::maxVerticalAngle)
        .Field("minDistance", &TouchOrbitDelta::minDistance)
        .Field("maxDistance", &TouchOrbitDelta::maxDistance)
        .Field("height", &TouchOrbitDelta::height)
        .Field("cameraTargetMaxZOffset", &TouchOrbitDelta::cameraTargetMaxZOffset);
}

void TrailerViewConfig::SmoothFollowDelta::Reflect(TypeBuilder<SmoothFollowDelta>& type) {
    type.Field("distance", &SmoothFollowDelta::distance)
        .Field("height", &SmoothFollowDelta::height)
        .Field("viewHeightRatio", &SmoothFollowDelta::viewHeightRatio);
}

template <class Record>
void TrailerViewConfig::PerOrientation<Record>::Reflect(TypeBuilder<PerOrientation>& type) {
    type.Field("portrait", &PerOrientation::portrait).Field("landscape", &PerOrientation::landscape);
}

// The body of PerOrientation::Reflect exists only in this source file, so each record type used
// with it needs an explicit instantiation here to link.
template struct TrailerViewConfig::PerOrientation<TrailerViewConfig::TouchOrbitDelta>;
template struct TrailerViewConfig::PerOrientation<TrailerViewConfig::SmoothFollowDelta>;

void TrailerViewConfig::Reflect(TypeBuilder<TrailerViewConfig>& type) {
    // The cast below selects the UpdateCameraConfig overload without parameters; a bare member
    // pointer would be ambiguous between the two.
    type.Base<Behaviour>()
        .Field("touchOrbit", &TrailerViewConfig::touchOrbit)
        .Field("smoothFollow1", &TrailerViewConfig::smoothFollow1)
        .Field("smoothFollow2", &TrailerViewConfig::smoothFollow2)
        .Method("UpdateCameraConfig",
                static_cast<void (TrailerViewConfig::*)()>(&TrailerViewConfig::UpdateCameraConfig));
}

}  // namespace Orvex
