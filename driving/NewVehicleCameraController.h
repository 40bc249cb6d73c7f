#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driving/CameraAttachTo.h"
#include "driving/CameraLocked.h"
#include "driving/CameraLookAt.h"
#include "driving/CameraMouseOrbit.h"
#include "driving/CameraSmoothFollow.h"
#include "driving/CameraSpecial.h"
#include "driving/CameraTouchOrbit.h"
#include "driving/SwitchableCamera.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/LayerMask.h"
#include "foundation/VehicleCameraRole.h"
#include "game/CameraModeRole.h"
#include "truck/CameraResetRole.h"

namespace Orvex {

class VehicleViewConfig;

// The player's camera rig: owns the nine camera modes, runs exactly one of them after every
// other frame step, cycles and switches them (disable old, enable new, reset new; at most once a
// frame) and follows a target, normally the current truck's look-at point.
class NewVehicleCameraController : public SwitchableCamera,
                                   public VehicleCameraRole,
                                   public CameraModeRole,
                                   public CameraResetRole {
public:
    enum class Mode {
        TouchOrbit = 0,
        LookAt,
        SmoothFollow1,
        SmoothFollow2,
        Roof,
        Driver,
        Wheel,
        Locked,
        Special
    };
    static constexpr int ModeCount = 9;
    static constexpr int IgnoreRaycastLayer = 2;

    // The requested mode ("mode" in scene data); the active mode follows in the next late step.
    Mode requestedMode = Mode::TouchOrbit;
    Ref<Transform> target;
    bool useUnscaledTime = true;
    Ref<VehicleViewConfig> currentVehicleViewConfig;
    bool cameraCollisions = true;
    LayerMask collisionMask{~(1 << IgnoreRaycastLayer)};
    KeyCode changeCameraKey = KeyCode::C;
    CameraTouchOrbit touchOrbit;
    CameraAttachTo driver;
    CameraSmoothFollow smoothFollow1;
    CameraSmoothFollow smoothFollow2;
    CameraAttachTo roof;
    CameraAttachTo wheel;
    CameraLookAt lookAt;
    CameraLocked locked;
    CameraSpecial special;
    CameraMouseOrbit mouseOrbit;
    float lookWithDirectionModifier = 0.0f;

    // The controller created last (empty once it is destroyed).
    static Ref<NewVehicleCameraController> Instance();

    // Cycles to the next allowed mode; with none allowed the mode stays.
    void NextCameraMode();
    void SetMode(const std::string& name) override;
    void ResetCamera() override;
    void SetViewConfig(Ref<VehicleViewConfig> viewConfig);
    void AdquireTarget();
    void ComputeTargetOffset() {}

    Mode activeMode() const { return m_prevMode; }
    // The mode object driven for a mode: its built-in one unless overridden.
    CameraMode& ModeAt(Mode which);
    // Drives `replacement` in place of the built-in object of a mode (a tool's or a test's own
    // mode); empty restores the built-in one. Set it while the controller is disabled.
    void OverrideMode(Mode which, std::shared_ptr<CameraMode> replacement);
    static std::string_view ModeName(Mode which);
    static std::optional<Mode> ModeFromName(std::string_view name);
    // The current truck's view configuration (empty without a truck or configuration).
    static Ref<VehicleViewConfig> CurrentTruckViewConfig();

    // Hands the roadside view over to the orbit until the rig is near `targetPos` again; one run
    // at a time, ended by a mode change it did not make and by ResetCamera.
    void StartLookAtHandOver(Vector3 targetPos);
    bool LookAtHandOverRunning() const { return bool(handOver); }

    // VehicleCameraRole
    float MouseOrbitHorizontalSpeed() const override { return mouseOrbit.horizontalSpeed; }
    float MouseOrbitVerticalSpeed() const override { return mouseOrbit.verticalSpeed; }
    void SetTouchOrbitSpeeds(float horizontal, float vertical) override;
    // CameraModeRole
    int mode() const override { return int(requestedMode); }
    void SetFieldOfView(float degrees) override;
    void SetLockedOffset(Vector3 offset) override { locked.SetOffset(offset); }
    std::string modeName() const override { return std::string(ModeName(requestedMode)); }

    static void Reflect(TypeBuilder<NewVehicleCameraController>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void ReadModeKeys();
    void SwitchToRequestedMode();
    void AfterModeRequest(bool updateLens);
    float FrameTime() const;
    Coroutine LookAtHandOver(Vector3 targetPos);

    Ref<Transform> rig;
    Mode m_prevMode = Mode::TouchOrbit;
    std::array<std::shared_ptr<CameraMode>, ModeCount> overrides;
    Ref<Transform> m_prevTarget;
    Vector3 targetOffset;  // stays zero
    CoroutineHandle handOver;
};

}  // namespace Orvex
