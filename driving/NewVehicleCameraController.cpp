/*
 * Drives the camera rig by keeping a requested mode apart from the active one. Keys, scene calls
 * and the hand-over coroutine only write requestedMode; LateUpdate then takes up a changed target,
 * reads the keys, swaps the modes and updates the active one, m_prevMode. OnEnable must run first,
 * because it binds every mode to this controller and the rig. All calls reach a mode through
 * ModeAt, so an override receives the same sequence as the built-in object.
 */
#include "driving/NewVehicleCameraController.h"

#include "driving/VehicleViewConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"

namespace Orvex {
namespace {

// Must stay in the order of the Mode enum, since ModeName and ModeFromName convert by position
// alone.
constexpr std::array<std::string_view, NewVehicleCameraController::ModeCount> ModeNames{
    "TouchOrbit", "LookAt", "SmoothFollow1", "SmoothFollow2", "Roof", "Driver", "Wheel", "Locked", "Special"};

// Returned by reference so that Awake can assign it. Being local to the function, it is built on
// first use, whichever source file asks first.
Ref<NewVehicleCameraController>& LastCreated() {
    static Ref<NewVehicleCameraController> instance;
    return instance;
}

}  // namespace

Ref<NewVehicleCameraController> NewVehicleCameraController::Instance() {
    return LastCreated();
}

// A value outside the enum, such as Mode(9), gives an empty name instead of reading past the
// table.
std::string_view NewVehicleCameraController::ModeName(Mode which) {
    const int index = int(which);
    return index >= 0 && index < ModeCount ? ModeNames[std::size_t(index)] : std::string_view();
}

// The match is exact, including case: "Roof" gives Mode::Roof and "roof" gives nothing.
std::optional<NewVehicleCameraController::Mode> NewVehicleCameraController::ModeFromName(
    std::string_view name) {
    for (int index = 0; index < ModeCount; ++index)
        if (ModeNames[std::size_t(index)] == name) return Mode(index);
    return std::nullopt;
}

// The index is not checked, so callers must pass one of the nine modes.
CameraMode& NewVehicleCameraController::ModeAt(Mode which) {
    const auto index = std::size_t(which);
    if (overrides[index]) return *overrides[index];
    // This table repeats the enum order as well; swapping two entries would drive the wrong object
    // for both modes. mouseOrbit has no Mode value and therefore no place here.
    CameraMode* const modes[ModeCount] = {&touchOrbit, &lookAt, &smoothFollow1, &smoothFollow2, &roof,
                                          &driver,     &wheel,  &locked,        &special};
    return *modes[index];
}

// Only OnEnable binds and initialises the modes, so a replacement set while the controller runs
// would be driven without either step.
void NewVehicleCameraController::OverrideMode(Mode which, std::shared_ptr<CameraMode> replacement) {
    overrides[std::size_t(which)] = std::move(replacement);
}

Ref<VehicleViewConfig> NewVehicleCameraController::CurrentTruckViewConfig() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager) return nullptr;
    const Ref<Component> truck = RefCast<Component>(manager->currentPlayer);
    return truck ? truck->GetComponent<VehicleViewConfig>() : nullptr;
}

void NewVehicleCameraController::Awake() {
    LastCreated() = Ref<NewVehicleCameraController>(this);
}

void NewVehicleCameraController::OnEnable() {
    rig = transform();
    // The mode list in Mode order: every mode is bound and initialised again.
    for (int index = 0; index < ModeCount; ++index) {
        CameraMode& cameraMode = ModeAt(Mode(index));
        cameraMode.controller = Ref<NewVehicleCameraController>(this);
        cameraMode.Initialize(rig);
    }
    // Needs the modes bound above, as it hands them the view configuration and resets one of them.
    AdquireTarget();
    // Bringing both "previous" values level here keeps the first LateUpdate from taking the target
    // up again or switching modes a second time.
    m_prevTarget = target;
    m_prevMode = requestedMode;
    ModeAt(requestedMode).OnEnable(rig, target, targetOffset);
    ModeAt(requestedMode).Reset(rig, target, targetOffset);
}

void NewVehicleCameraController::OnDisable() {
    handOver.Stop();
    ModeAt(m_prevMode).OnDisable(rig, target, targetOffset);
}

// Replaces a target that carries a view configuration with its look-at point, if it has one. A
// target without a configuration is followed as it is, and the modes keep the configuration they
// had.
void NewVehicleCameraController::AdquireTarget() {
    if (target)
        if (const Ref<VehicleViewConfig> config = target->GetComponent<VehicleViewConfig>()) {
            if (config->lookAtPoint) target = config->lookAtPoint;
            SetViewConfig(config);
        }
    ResetCamera();
}

// Resets the active mode, not the requested one, which SwitchToRequestedMode resets when it takes
// over. It also ends a running hand-over, so a change of target does that too.
void NewVehicleCameraController::ResetCamera() {
    if (!enabled() || !rig) return;
    handOver.Stop();
    ModeAt(m_prevMode).Reset(rig, target, targetOffset);
}

// Goes to all modes and not just the active one, so that a later switch finds its mode already
// configured.
void NewVehicleCameraController::SetViewConfig(Ref<VehicleViewConfig> viewConfig) {
    for (int index = 0; index < ModeCount; ++index) ModeAt(Mode(index)).SetViewConfig(viewConfig);
}

float NewVehicleCameraController::FrameTime() const {
    return useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
}

void NewVehicleCameraController::LateUpdate() {
    if (target != m_prevTarget) {
        AdquireTarget();
        // Stored after AdquireTarget, which may have moved target on to the look-at point. Storing
        // the earlier value would make the two differ again in the next frame and reset the camera
        // every frame.
        m_prevTarget = target;
    }
    ReadModeKeys();
    SwitchToRequestedMode();
    ModeAt(m_prevMode).Update(rig, target, targetOffset, FrameTime(), lookWithDirectionModifier);
}

// The cycle key wins over the hot keys. If several hot keys go down in one frame, the mode with
// the highest index is taken, because the loop runs on to its end.
void NewVehicleCameraController::ReadModeKeys() {
    if (Input::GetKeyDown(changeCameraKey)) {
        NextCameraMode();
        return;
    }
    for (int index = 0; index < ModeCount; ++index) {
        const KeyCode key = ModeAt(Mode(index)).hotKey;
        if (key != KeyCode::None && Input::GetKeyDown(key)) requestedMode = Mode(index);
    }
}

// Compares only the latest request with the active mode: if Roof and then Wheel are requested
// between two late steps, Roof is never enabled.
void NewVehicleCameraController::SwitchToRequestedMode() {
    if (requestedMode == m_prevMode) return;
    ModeAt(m_prevMode).OnDisable(rig, target, targetOffset);
    // Changed between the two calls so that m_prevMode names the new mode by the time its OnEnable
    // and Reset run.
    m_prevMode = requestedMode;
    ModeAt(requestedMode).OnEnable(rig, target, targetOffset);
    ModeAt(requestedMode).Reset(rig, target, targetOffset);
}

void NewVehicleCameraController::NextCameraMode() {
    if (!enabled()) return;
    int next = int(requestedMode);
    // One round at most: a scene that allows no mode keeps the one it has.
    for (int step = 0; step < ModeCount; ++step) {
        // Wraps round: from Special, 8, the next candidate is (8 + 1) % 9 = 0, TouchOrbit. The
        // ninth step arrives back at the starting mode itself.
        next = (next + 1) % ModeCount;
        if (ModeAt(Mode(next)).CanToggle()) break;
        if (step == ModeCount - 1) return;
    }
    requestedMode = Mode(next);
    Debug::Log("CAMERA MODE: " + std::string(ModeName(requestedMode)));
    AfterModeRequest(true);
}

// An unknown name leaves the request as it is. CanToggle is not asked, so a named request can
// reach modes that the cycle skips.
void NewVehicleCameraController::SetMode(const std::string& name) {
    const std::optional<Mode> requested = ModeFromName(name);
    if (!requested) return;
    requestedMode = *requested;
    AfterModeRequest(false);
}

void NewVehicleCameraController::AfterModeRequest(bool updateLens) {
    const Ref<VehicleViewConfig> config = CurrentTruckViewConfig();
    if (!config) return;
    if (updateLens) config->UpdateMainCamera();
    config->SetActiveInteriorObject();
}

void NewVehicleCameraController::StartLookAtHandOver(Vector3 targetPos) {
    // A non-empty handle means that a run is still waiting; a second call is dropped and does not
    // move the first one's target position.
    if (handOver || !isActiveAndEnabled()) return;
    handOver = StartCoroutine(LookAtHandOver(targetPos));
}

Coroutine NewVehicleCameraController::LookAtHandOver(Vector3 targetPos) {
    // Requested before the wait, since the first test would otherwise see the old mode and take it
    // for someone else's change.
    SetMode("TouchOrbit");
    bool overruled = false;
    // Capturing overruled by reference is sound because it lives in the coroutine's frame, which
    // outlasts the wait.
    co_await WaitUntil([this, targetPos, &overruled] {
        overruled = requestedMode != Mode::TouchOrbit;
        return overruled ||
               Vector3::Distance(transform()->position(), targetPos) < CameraLookAt::ReturnDistance;
    });
    if (!overruled) SetMode("LookAt");
}

// Each axis has two speed fields, and both are written so that neither keeps an older value.
void NewVehicleCameraController::SetTouchOrbitSpeeds(float horizontal, float vertical) {
    touchOrbit.horizontalSpeed = touchOrbit._horizontalSpeed = horizontal;
    touchOrbit.verticalSpeed = touchOrbit._verticalSpeed = vertical;
}

void NewVehicleCameraController::SetFieldOfView(float degrees) {
    if (camera) camera->SetFieldOfView(degrees);
}

void NewVehicleCameraController::Reflect(TypeBuilder<NewVehicleCameraController>& type) {
    type.Base<SwitchableCamera>()
        .Field("mode", &NewVehicleCameraController::requestedMode)
        .Field("target", &NewVehicleCameraController::target)
        .Field("useUnscaledTime", &NewVehicleCameraController::useUnscaledTime)
        .Field("cameraCollisions", &NewVehicleCameraController::cameraCollisions)
        .Field("collisionMask", &NewVehicleCameraController::collisionMask)
        .Field("changeCameraKey", &NewVehicleCameraController::changeCameraKey)
        .Field("touchOrbit", &NewVehicleCameraController::touchOrbit)
        .Field("driver", &NewVehicleCameraController::driver)
        .Field("smoothFollow1", &NewVehicleCameraController::smoothFollow1)
        .Field("smoothFollow2", &NewVehicleCameraController::smoothFollow2)
        .Field("roof", &NewVehicleCameraController::roof)
        .Field("wheel", &NewVehicleCameraController::wheel)
        .Field("lookAt", &NewVehicleCameraController::lookAt)
        .Field("locked", &NewVehicleCameraController::locked)
        .Field("special", &NewVehicleCameraController::special)
        .Field("mouseOrbit", &NewVehicleCameraController::mouseOrbit)
        .Field("lookWithDirectionModifier", &NewVehicleCameraController::lookWithDirectionModifier)
        .Method("NextCameraMode", &NewVehicleCameraController::NextCameraMode)
        .Method("SetMode", &NewVehicleCameraController::SetMode);
}

}  // namespace Orvex
