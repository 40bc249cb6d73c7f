/*
 * Flies a separate transition camera from the player camera's view to a chosen spot, then gives
 * the picture back to the player camera. EnableSwitcherCamera prepares this: it copies the current
 * view to the transition camera and puts the player rig into the spot's mode. GoToTarget runs the
 * flight, preparing first if the spot is not the one held in preparedSpot, and the completion
 * handler swaps the cameras. Both calls return at once while a flight is playing.
 */
#include "driving/CameraSwitchController.h"

#include "driving/CameraPositionConfigurater.h"
#include "driving/NewVehicleCameraController.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Find.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "foundation/AniMate.h"
#include "foundation/AniMates.h"

namespace Orvex {

Ref<CameraSwitchController> CameraSwitchController::Instance() {
    static Ref<CameraSwitchController> instance;
    // The search is repeated while nothing is held, so a call made too early does not fix the
    // result.
    if (!instance) instance = FindObjectOfType<CameraSwitchController>(true);
    return instance;
}

void CameraSwitchController::Start() {
    FindController();
}

void CameraSwitchController::FindController() {
    // A controller assigned through the reflected field is kept; the search only fills an empty
    // one.
    if (!cameraController) cameraController = FindObjectOfType<NewVehicleCameraController>(true);
}

Ref<CameraModeRole> CameraSwitchController::vehicleCameraController() const {
    return cameraController;
}

Ref<Camera> CameraSwitchController::PlayerCamera() const {
    return cameraController ? cameraController->camera : nullptr;
}

bool CameraSwitchController::Switching() const {
    return transitionTween && transitionTween->IsPlaying();
}

void CameraSwitchController::EnableSwitcherCamera(Ref<CameraSpotRole> spot) {
    EnableSwitcherCamera(RefCast<CameraPositionConfigurater>(spot));
}

void CameraSwitchController::EnableSwitcherCamera(Ref<CameraPositionConfigurater> spot) {
    if (Switching() || !spot) return;
    FindController();
    const Ref<Camera> player = PlayerCamera();
    // Checked before the first change, so a failure here leaves the player camera and its mode as
    // they were.
    if (!cameraController || !player || !switcherCam) {
        Log::Error("CameraSwitchController", "no player camera or transition camera; the view stays");
        return;
    }
    player->SetEnabled(false);
    // Must be read before SetMouseOrbitConfigurations replaces the lens, since GoToTarget starts
    // an orbit flight from this value.
    lastCameraFov = player->fieldOfView();
    switcherCam->transform()->SetPositionAndRotation(player->transform()->position(),
                                                     player->transform()->rotation());
    switcherCam->SetFieldOfView(player->fieldOfView());
    switcherCam->orthographic = player->orthographic;
    switcherCam->orthographicSize = player->orthographicSize;
    if (spot->cameraModeType == CameraPositionConfigurater::CameraModeType::Locked) {
        cameraController->SetMode("Locked");
        SetLockedConfigurations(spot);
    } else {
        cameraController->SetMode("TouchOrbit");
        SetMouseOrbitConfigurations(spot);
    }
    preparedSpot = spot;
    switcherCam->SetEnabled(true);
}

void CameraSwitchController::SetLockedConfigurations(Ref<CameraPositionConfigurater> spot) {
    if (!spot || !cameraController) return;
    cameraController->locked.SetPositionAndRotation(spot->transform()->position(),
                                                    spot->transform()->rotation());
    // Only the projection is set here. The field of view waits for the end of the flight, because
    // GoToTarget takes the player's present one as the start value for a locked spot.
    if (const Ref<Camera> player = PlayerCamera()) {
        player->orthographic = spot->ortographic;
        player->orthographicSize = spot->ortographicSize;
    }
}

void CameraSwitchController::SetMouseOrbitConfigurations(Ref<CameraPositionConfigurater> spot) {
    if (!spot || !cameraController) return;
    if (const Ref<Camera> player = PlayerCamera()) {
        player->orthographic = false;
        player->usePhysicalProperties = true;
        player->SetFieldOfView(spot->GetCurrentFov());
    }
    CameraTouchOrbit& orbit = cameraController->touchOrbit;
    // The orbit takes the spot's angles and distances during preparation, so its mode already
    // works from them when the flight begins.
    orbit.m_orbit = spot->touchOrbitTargetAngles;
    orbit.distance = spot->mouseOrbitDistance;
    orbit.minDistance = spot->GetDistanceMin();
    orbit.maxDistance = spot->GetDistanceMax();
}

void CameraSwitchController::GoToTarget(Ref<CameraPositionConfigurater> spot) {
    if (Switching() || !spot) return;
    // A spot that was not the last one prepared (its preparation came during a flight) is
    // prepared now, so the view ends on its own mode and lens.
    if (spot != preparedSpot) EnableSwitcherCamera(spot);
    const Ref<Camera> player = PlayerCamera();
    // Preparation reports no result to the caller, so missing cameras are caught here, before
    // cameraBeginSwitch is raised.
    if (!player || !switcherCam) return;
    cameraBeginSwitch.Invoke();
    const bool orbitSpot = spot->cameraModeType == CameraPositionConfigurater::CameraModeType::MouseOrbit;
    // An orbit spot has no fixed pose of its own, so the flight heads for the player camera, which
    // the orbit mode places; a locked spot supplies its own transform.
    const Ref<Transform> destination = orbitSpot ? player->transform() : spot->transform();
    const float startFov = orbitSpot ? lastCameraFov : player->fieldOfView();
    // For an orbit spot the player already carries the spot's lens from the preparation. With 60
    // before and 40 on the spot, the view runs from 60 to 40 and passes 50 at progress 0.5.
    const float endFov = orbitSpot ? player->fieldOfView() : spot->GetCurrentFov();
    Debug::Log(Invariant::Format("Switch to {0}", orbitSpot ? "MouseOrbit" : "Locked"));
    transitionTween = AniMates::AniFollow(switcherCam->transform(), destination, FlightSeconds, 0.0f, false,
                                          true, orbitSpot ? Vector3::zero : spot->lockedCameraOffset);
    transitionTween->ease = Utils::Easings::EaseOutSine;
    const Ref<Camera> transition = switcherCam;
    transitionTween->OnProgressing += [transition, startFov, endFov](float progress) {
        if (transition) transition->SetFieldOfView(startFov + Mathf::Clamp01(progress) * (endFov - startFov));
    };
    const Ref<CameraSwitchController> self(this);
    // The player gets its final lens before it is enabled, so its first picture matches the end of
    // the flight. The event comes last, so listeners find the cameras already swapped.
    transitionTween->OnComplete += [self, player, transition, endFov] {
        if (player) player->SetFieldOfView(endFov);
        if (transition) transition->SetEnabled(false);
        if (player) player->SetEnabled(true);
        if (self) self->cameraEndSwitch.Invoke();
    };
    // Cleared so that the next flight prepares again, even to the same spot; only preparation
    // turns the transition camera back on after the completion handler has disabled it.
    preparedSpot = nullptr;
    // Started last, once the easing and both handlers are in place.
    transitionTween->Start();
}

void CameraSwitchController::DisableAllCameras() {
    for (const Ref<Camera>& camera : switchableCameras)
        if (camera) camera->SetEnabled(false);
}

void CameraSwitchController::Reflect(TypeBuilder<CameraSwitchController>& type) {
    type.Base<Behaviour>()
        .Field("vehicleCameraController", &CameraSwitchController::cameraController)
        .Field("switchableCameras", &CameraSwitchController::switchableCameras)
        .Field("switcherCam", &CameraSwitchController::switcherCam)
        .Field("cameraBeginSwitch", &CameraSwitchController::cameraBeginSwitch)
        .Field("cameraEndSwitch", &CameraSwitchController::cameraEndSwitch)
        .Field("cameraCancelSwitch", &CameraSwitchController::cameraCancelSwitch)
        .Method("DisableAllCameras", &CameraSwitchController::DisableAllCameras);
}

}  // namespace Orvex
