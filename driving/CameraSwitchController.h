#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "game/CameraSwitchRole.h"

template <class T>
class TypeBuilder;
class Camera;

namespace Orvex {

class AniMate;
class CameraPositionConfigurater;
class NewVehicleCameraController;

// Flies a transition camera from the player camera's view to a depot camera spot in half a
// second, blending the field of view, while the player camera is put into the spot's mode; then
// hands back to the player camera. Requests during a flight are ignored.
class CameraSwitchController : public Behaviour, public CameraSwitchRole {
public:
    static constexpr float FlightSeconds = 0.5f;

    std::vector<Ref<Camera>> switchableCameras;
    Ref<Camera> switcherCam;
    Event<> cameraBeginSwitch;
    Event<> cameraEndSwitch;
    Event<> cameraCancelSwitch;
    float lastCameraFov = 0.0f;

    // Found on first use, inactive objects included, and kept.
    static Ref<CameraSwitchController> Instance();

    void EnableSwitcherCamera(Ref<CameraPositionConfigurater> spot);
    void EnableSwitcherCamera(Ref<CameraSpotRole> spot) override;
    // The player's camera controller, taken when the switcher starts ("vehicleCameraController"
    // in scene data).
    Ref<CameraModeRole> vehicleCameraController() const override;
    Ref<NewVehicleCameraController> playerCameraController() const { return cameraController; }
    void GoToTarget(Ref<CameraPositionConfigurater> spot);
    void SetLockedConfigurations(Ref<CameraPositionConfigurater> spot);
    void SetMouseOrbitConfigurations(Ref<CameraPositionConfigurater> spot);
    void DisableAllCameras();
    bool Switching() const;

    static void Reflect(TypeBuilder<CameraSwitchController>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override;

private:
    Ref<Camera> PlayerCamera() const;
    void FindController();

    Ref<NewVehicleCameraController> cameraController;
    std::shared_ptr<AniMate> transitionTween;
    Ref<CameraPositionConfigurater> preparedSpot;  // the spot the last EnableSwitcherCamera set up
};

}  // namespace Orvex
