/*
 * Copies a truck's camera settings into the shared camera controller and the main camera, choosing
 * them by screen orientation and by whether the driver mode is requested. A push runs on each
 * orientation change while the component is enabled, or when a caller asks for one. It sets the
 * main camera first, then overwrites the controller's modes with the truck's own values, and
 * finally books one step at the end of the frame in which a coupled trailer adjusts them. Showing
 * and hiding cab parts is a separate call that a push does not make.
 */
#include "driving/VehicleViewConfig.h"

#include "driving/NewVehicleCameraController.h"
#include "driving/TrailerViewConfig.h"
#include "engine/core/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "foundation/OrientationHandler.h"
#include "foundation/UIManager.h"
#include "game/GameManager.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"

namespace Orvex {
namespace {

// Null without a game manager, and the manager's controller may itself be unset, so both users
// test the result before touching it.
Ref<NewVehicleCameraController> GameCameraController() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? RefCast<NewVehicleCameraController>(manager->cameraController) : nullptr;
}

// Empty slots in the list are skipped, so a list may hold null entries.
void SetActive(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& object : objects)
        if (object) object->SetActive(active);
}

}  // namespace

// Undefined is not an error for the users below: whatever is not Portrait takes the landscape
// values.
UIWindowOrientation VehicleViewConfig::CurrentOrientation() {
    const Ref<OrientationHandler> handler = OrientationHandler::Instance();
    return handler ? handler->CurrentOrientation() : UIWindowOrientation::Undefined;
}

// Measures the truck once. The box starts with no size at the object's position and grows around
// each enabled renderer, so that position is part of the measurement. A box of 2.5 x 4 x 16 gives
// (2.5 + 4 + 16) / 3 = 7.5; with no enabled renderer the result is 0.
void VehicleViewConfig::Awake() {
    SetFrameSteps(FrameSteps::None);
    Bounds box(transform()->position(), Vector3::zero);
    for (const Ref<Renderer>& renderer : GetComponentsInChildren<Renderer>(false))
        if (renderer->enabled()) box.Encapsulate(renderer->bounds());
    const Vector3 size = box.Size();
    targetDiameterValue = (size.x + size.y + size.z) / 3.0f;
}

// Only subscribes; it does not push, so until the orientation changes the camera gets this truck's
// values only through a direct call. Without a UI manager nothing is subscribed, and the next
// attempt comes with the next enable.
void VehicleViewConfig::OnEnable() {
    const Ref<UIManager> ui = UIManager::Instance();
    if (!ui) return;
    const Ref<VehicleViewConfig> self(this);
    // The returned id is kept because OnDisable needs it to remove exactly this listener; 0 stands
    // for not subscribed.
    orientationListener = ui->AfterOrientationChange += [self] {
        if (self) self->UpdateCameraController();
    };
}

void VehicleViewConfig::OnDisable() {
    // Reset before the early return, so that a trailer step which never got to run cannot block
    // scheduling after the component is enabled again.
    trailerStepPending = false;
    if (orientationListener == 0) return;
    if (const Ref<UIManager> ui = UIManager::Instance()) ui->AfterOrientationChange -= orientationListener;
    // Cleared even when the UI manager is already gone, so a second disable finds nothing to
    // remove.
    orientationListener = 0;
}

// Tests the requested mode, so the answer follows the request itself. Without a controller it is
// false, which selects the exterior lens and fields of view.
bool VehicleViewConfig::InCab() const {
    const Ref<NewVehicleCameraController> controller = GameCameraController();
    return controller && controller->requestedMode == NewVehicleCameraController::Mode::Driver;
}

void VehicleViewConfig::UpdateCameraController(Ref<VehicleViewConfig> config) {
    if (config) config->UpdateCameraController();
}

// The orientation is read once and handed to every mode push and to the trailer step, so that they
// all use the same set.
void VehicleViewConfig::UpdateCameraController() {
    const UIWindowOrientation orientation = CurrentOrientation();
    const bool portrait = orientation == UIWindowOrientation::Portrait;
    // Comes before the controller check, because the main camera can be set up without a vehicle
    // camera controller.
    UpdateMainCamera();
    const Ref<NewVehicleCameraController> controller = GameCameraController();
    if (!controller) return;
    controller->target = lookAtPoint;
    controller->driver.attachTarget = driver.For(orientation).driverView;
    controller->roof.attachTarget = portrait ? portraitRoofView : landscapeRoofView;
    controller->wheel.attachTarget = wheelView;
    // Tells the controller which truck's configuration its modes now hold.
    controller->currentVehicleViewConfig = Ref<VehicleViewConfig>(this);
    PushTouchOrbit(*controller, orientation);
    PushDriver(*controller, orientation);
    // Both chase modes take the same three values, each from its own pair of records.
    const auto pushFollow = [orientation](CameraSmoothFollow& mode,
                                          const PerOrientation<SmoothFollowView>& views) {
        const SmoothFollowView& view = views.For(orientation);
        mode.distance = view.distance;
        mode.height = view.height;
        mode.viewHeightRatio = view.viewHeightRatio;
    };
    pushFollow(controller->smoothFollow1, smoothFollow1);
    pushFollow(controller->smoothFollow2, smoothFollow2);
    // Has to stay after the pushes, which overwrite the mode values that the trailer's deltas
    // build on.
    ScheduleTrailerDeltas(orientation);
}

// Plain assignment makes a push repeatable: deltas left from an earlier frame are replaced, not
// added to again.
void VehicleViewConfig::PushTouchOrbit(NewVehicleCameraController& controller,
                                       UIWindowOrientation orientation) const {
    CameraTouchOrbit& mode = controller.touchOrbit;
    const TouchOrbitView& view = touchOrbit.For(orientation);
    // The truck's own values first; a coupled trailer's deltas come at the end of the frame.
    mode.trailer = nullptr;
    mode.currentTrailerViewConfig = nullptr;
    // The collision radius lies outside the TouchOrbitView record, so it is picked here by hand;
    // by default it is 0.5 in portrait and 0 in landscape.
    mode.collisionRadiusModifier =
        orientation == UIWindowOrientation::Portrait ? portraitCollisionRadius : landscapeCollisionRadius;
    mode.touchOrbitOffsetLocal = view.touchOrbitOffsetLocal;
    mode.minVerticalAngle = view.minVerticalAngle;
    mode.maxVerticalAngle = view.maxVerticalAngle;
    mode.minDistance = view.minDistance;
    mode.maxDistance = view.maxDistance;
    mode.height = view.height;
}

// The eye point of the record is not copied here, since UpdateCameraController has already set it
// as the attach target. A value added to DriverView reaches the camera only if it is copied here
// too.
void VehicleViewConfig::PushDriver(NewVehicleCameraController& controller,
                                   UIWindowOrientation orientation) const {
    CameraAttachTo& mode = controller.driver;
    const DriverView& view = driver.For(orientation);
    mode.minVerticalAngle = view.minVerticalAngle;
    mode.maxVerticalAngle = view.maxVerticalAngle;
    mode.minHorizontalAngle = view.minHorizontalAngle;
    mode.maxHorizontalAngle = view.maxHorizontalAngle;
    mode.maxHorizontalWindowAngle = view.maxHorizontalWindowAngle;
    mode.horizontalWindowReturnAngle = view.horizontalWindowReturnAngle;
    mode.forwardOutWindow = view.forwardOutWindow;
    mode.leftOutWindow = view.leftOutWindow;
    mode.upOutWindow = view.upOutWindow;
    mode.tiltOutWindow = view.tiltOutWindow;
    mode.showOutsideWhenOutWindowPercentage = view.showOutsideWhenOutWindowPercentage;
}

// Looks at the current player's truck, whichever truck this configuration belongs to, and does
// nothing unless a trailer is coupled.
void VehicleViewConfig::ScheduleTrailerDeltas(UIWindowOrientation orientation) {
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<VehicleController> truck =
        manager ? RefCast<VehicleController>(manager->currentPlayer) : nullptr;
    if (!truck || !truck->trailerController) return;
    // Stored before the pending check, so the last push wins: a portrait push followed by a
    // landscape push in one frame starts one coroutine, which then uses landscape.
    trailerStepOrientation = orientation;
    if (trailerStepPending || !isActiveAndEnabled()) return;
    trailerStepPending = true;
    StartCoroutine(TrailerDeltasAtEndOfFrame());
}

Coroutine VehicleViewConfig::TrailerDeltasAtEndOfFrame() {
    co_await WaitForEndOfFrame{};
    // Cleared before any exit below, otherwise an uncoupled trailer would leave the flag set and
    // stop later pushes from scheduling.
    trailerStepPending = false;
    // Looked up afresh instead of being carried across the wait, as the player may have changed
    // trucks or dropped the trailer by then.
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<VehicleController> truck =
        manager ? RefCast<VehicleController>(manager->currentPlayer) : nullptr;
    if (!truck || !truck->trailerController) co_return;  // uncoupled since the push
    if (const Ref<TrailerViewConfig> trailer = truck->trailerController->GetComponent<TrailerViewConfig>())
        trailer->UpdateCameraConfig(trailerStepOrientation);
}

void VehicleViewConfig::UpdateMainCamera() {
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<Camera> camera = manager ? manager->mainCamera : nullptr;
    if (!camera) return;
    const bool inCab = InCab();
    camera->sensorSize = inCab ? interiorSensorSize : exteriorSensorSize;
    camera->SetFocalLength(inCab ? interiorFocalLength : exteriorFocalLength);
    camera->curvature = inCab ? interiorCurvature : exteriorCurvature;
    const bool portrait = CurrentOrientation() == UIWindowOrientation::Portrait;
    // With the default values the cab gets 25 degrees in portrait and 80 in landscape, the outside
    // views 40 and 60.
    const int fov = portrait ? (inCab ? portraitInteriorFov : portraitFov)
                             : (inCab ? landscapeInteriorFov : landscapeFov);
    // Written after the focal length, so the configured angle is the last word. By the usual lens
    // formula the exterior sensor height and focal length alone would mean 2 * atan(7.417 / (2 *
    // 10.18902)), about 40 degrees, not the 60 of the landscape default.
    camera->SetFieldOfView(float(fov));
}

void VehicleViewConfig::SetActiveInteriorObject() {
    const bool inCab = InCab();
    if (europeanTruckCabin) {
        const Ref<Transform> cabin = europeanTruckCabin->transform();
        // Switches the cabin's direct children and leaves the active state of the cabin object
        // itself alone.
        for (int index = 0; index < cabin->childCount(); ++index)
            cabin->GetChild(index)->gameObject()->SetActive(!inCab);
    }
    // The lists form two pairs: the first and last are active outside the cab, the middle two
    // inside it. An object found in several lists ends up as the last of them sets it.
    SetActive(hideOnInterior, !inCab);
    SetActive(showOnInterior, inCab);
    SetActive(hideOffInterior, inCab);
    SetActive(showOffInterior, !inCab);
}

void VehicleViewConfig::TouchOrbitView::Reflect(TypeBuilder<TouchOrbitView>& type) {
    type.Field("touchOrbitOffsetLocal", &TouchOrbitView::touchOrbitOffsetLocal)
        .Field("minVerticalAngle", &TouchOrbitView::minVerticalAngle)
        .Field("maxVerticalAngle", &TouchOrbitView::maxVerticalAngle)
        .Field("minDistance", &TouchOrbitView::minDistance)
        .Field("maxDistance", &TouchOrbitView::maxDistance)
        .Field("height", &TouchOrbitView::height);
}

void VehicleViewConfig::DriverView::Reflect(TypeBuilder<DriverView>& type) {
    type.Field("driverView", &DriverView::driverView)
        .Field("minVerticalAngle", &DriverView::minVerticalAngle)
        .Field("maxVerticalAngle", &DriverView::maxVerticalAngle)
        .Field("minHorizontalAngle", &DriverView::minHorizontalAngle)
        .Field("maxHorizontalAngle", &DriverView::maxHorizontalAngle)
        .Field("maxHorizontalWindowAngle", &DriverView::maxHorizontalWindowAngle)
        .Field("horizontalWindowReturnAngle", &DriverView::horizontalWindowReturnAngle)
        .Field("forwardOutWindow", &DriverView::forwardOutWindow)
        .Field("leftOutWindow", &DriverView::leftOutWindow)
        .Field("upOutWindow", &DriverView::upOutWindow)
        .Field("tiltOutWindow", &DriverView::tiltOutWindow)
        .Field("showOutsideWhenOutWindowPercentage", &DriverView::showOutsideWhenOutWindowPercentage);
}

void VehicleViewConfig::SmoothFollowView::Reflect(TypeBuilder<SmoothFollowView>& type) {
    type.Field("distance", &SmoothFollowView::distance)
        .Field("height", &SmoothFollowView::height)
        .Field("viewHeightRatio", &SmoothFollowView::viewHeightRatio);
}

void VehicleViewConfig::LookAtView::Reflect(TypeBuilder<LookAtView>& type) {
    type.Field("damping", &LookAtView::damping)
        .Field("minFov", &LookAtView::minFov)
        .Field("maxFov", &LookAtView::maxFov)
        .Field("fovDamping", &LookAtView::fovDamping)
        .Field("autoFov", &LookAtView::autoFov)
        .Field("targetRadius", &LookAtView::targetRadius)
        .Field("targetRadiusSpeed", &LookAtView::targetRadiusSpeed)
        .Field("adjustNearPlane", &LookAtView::adjustNearPlane)
        .Field("nearPlaneAtMinFov", &LookAtView::nearPlaneAtMinFov)
        .Field("enableMovement", &LookAtView::enableMovement)
        .Field("movementDamping", &LookAtView::movementDamping);
}

// Defined in this source file and not in the header, so other files can link to it only for the
// record types instantiated below.
template <class Record>
void VehicleViewConfig::PerOrientation<Record>::Reflect(TypeBuilder<PerOrientation>& type) {
    type.Field("portrait", &PerOrientation::portrait).Field("landscape", &PerOrientation::landscape);
}

// A new record type used with PerOrientation needs its own line here.
template struct VehicleViewConfig::PerOrientation<VehicleViewConfig::TouchOrbitView>;
template struct VehicleViewConfig::PerOrientation<VehicleViewConfig::DriverView>;
template struct VehicleViewConfig::PerOrientation<VehicleViewConfig::SmoothFollowView>;
template struct VehicleViewConfig::PerOrientation<VehicleViewConfig::LookAtView>;

// The cast picks the member UpdateCameraController; its name alone would be ambiguous with the
// static overload. The diameter is registered through its accessors.
void VehicleViewConfig::Reflect(TypeBuilder<VehicleViewConfig>& type) {
    type.Base<Behaviour>()
        .Field("lookAtPoint", &VehicleViewConfig::lookAtPoint)
        .Field("portraitRoofView", &VehicleViewConfig::portraitRoofView)
        .Field("landscapeRoofView", &VehicleViewConfig::landscapeRoofView)
        .Field("wheelView", &VehicleViewConfig::wheelView)
        .Field("landscapeFov", &VehicleViewConfig::landscapeFov)
        .Field("portraitFov", &VehicleViewConfig::portraitFov)
        .Field("portraitInteriorFov", &VehicleViewConfig::portraitInteriorFov)
        .Field("landscapeInteriorFov", &VehicleViewConfig::landscapeInteriorFov)
        .Field("landscapeCollisionRadius", &VehicleViewConfig::landscapeCollisionRadius)
        .Field("portraitCollisionRadius", &VehicleViewConfig::portraitCollisionRadius)
        .Field("europeanTruckCabin", &VehicleViewConfig::europeanTruckCabin)
        .Field("hideOnInterior", &VehicleViewConfig::hideOnInterior)
        .Field("showOnInterior", &VehicleViewConfig::showOnInterior)
        .Field("hideOffInterior", &VehicleViewConfig::hideOffInterior)
        .Field("showOffInterior", &VehicleViewConfig::showOffInterior)
        .Field("touchOrbit", &VehicleViewConfig::touchOrbit)
        .Field("driver", &VehicleViewConfig::driver)
        .Field("smoothFollow1", &VehicleViewConfig::smoothFollow1)
        .Field("smoothFollow2", &VehicleViewConfig::smoothFollow2)
        .Field("lookAt", &VehicleViewConfig::lookAt)
        .Property("targetDiameter", &VehicleViewConfig::targetDiameter, &VehicleViewConfig::SetTargetDiameter)
        .Method("UpdateCameraController",
                static_cast<void (VehicleViewConfig::*)()>(&VehicleViewConfig::UpdateCameraController))
        .Method("UpdateMainCamera", &VehicleViewConfig::UpdateMainCamera)
        .Method("SetActiveInteriorObject", &VehicleViewConfig::SetActiveInteriorObject);
}

}  // namespace Orvex
