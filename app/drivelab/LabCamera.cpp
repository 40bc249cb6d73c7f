/*
 * Hands a spawned truck to the scene's camera rig, moves the rig between modes, poses and spots,
 * and reports its state as text. Attach has to succeed first, because SetMode, NextMode, Lock and
 * Print use the rig without checking it, while NoteSwitch just returns when there is none. The
 * switcher is optional: without it Spot fails and Print reports that nothing is switching.
 * NoteSwitch finds mode changes by comparing the active mode with the one remembered from the
 * previous call.
 */
#include "app/drivelab/LabCamera.h"

#include "driving/CameraPositionConfigurater.h"
#include "driving/CameraSwitchController.h"
#include "driving/NewVehicleCameraController.h"
#include "driving/VehicleViewConfig.h"
#include "engine/core/Invariant.h"
#include "engine/render/Camera.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace DriveLab {
namespace {

using Invariant::ToString;
using Orvex::NewVehicleCameraController;

std::string Vec(Vector3 v) {
    return "(" + ToString(v.x) + ", " + ToString(v.y) + ", " + ToString(v.z) + ")";
}

std::string Name(NewVehicleCameraController::Mode mode) {
    return std::string(NewVehicleCameraController::ModeName(mode));
}

}  // namespace

Result<void> LabCamera::Attach(const Ref<GameObject>& spawned) {
    truck = spawned;
    rig = NewVehicleCameraController::Instance();
    if (!rig) return Result<void>::Failure("the scene has no camera rig");
    switcher = Orvex::CameraSwitchController::Instance();
    rig->gameObject()->SetActive(true);
    rig->AdquireTarget();
    // Remembered before the view is pushed, so a mode change caused by the push still shows up in
    // the next NoteSwitch.
    lastMode = int(rig->activeMode());
    return PushView(1);
}

Result<void> LabCamera::PushView(int times) {
    const Ref<Orvex::VehicleViewConfig> config =
        truck ? truck->GetComponent<Orvex::VehicleViewConfig>() : Ref<Orvex::VehicleViewConfig>();
    // No truck and a truck without the component both end as an empty reference, so one check
    // covers both.
    if (!config) return Result<void>::Failure("the truck has no view configuration");
    // A count of zero or less pushes nothing and still succeeds.
    for (int i = 0; i < times; ++i) Orvex::VehicleViewConfig::UpdateCameraController(config);
    return Result<void>::Success();
}

Result<void> LabCamera::SetMode(const std::string& name) {
    // An unknown name is refused before the rig is touched, so the current mode stays as it was.
    if (!NewVehicleCameraController::ModeFromName(name))
        return Result<void>::Failure("no camera mode \"" + name + "\"");
    rig->SetMode(name);
    return Result<void>::Success();
}

void LabCamera::NextMode() {
    rig->NextCameraMode();
}

void LabCamera::Lock(Vector3 position, Quaternion rotation) {
    // The pose is stored before the switch, so the Locked mode finds it in place when it starts.
    rig->locked.SetPositionAndRotation(position, rotation);
    rig->SetMode("Locked");
}

Result<void> LabCamera::Spot(const std::string& name) {
    if (!switcher) return Result<void>::Failure("the scene has no camera switcher");
    for (const Ref<Orvex::CameraPositionConfigurater>& spot :
         FindObjectsOfType<Orvex::CameraPositionConfigurater>(true))
        if (spot && spot->gameObject()->name() == name) {
            // The first spot with a matching name wins; further spots of the same name are not
            // considered.
            switcher->GoToTarget(spot);
            return Result<void>::Success();
        }
    return Result<void>::Failure("no camera spot \"" + name + "\"");
}

void LabCamera::Print(std::ostream& out) const {
    const NewVehicleCameraController& c = *rig;
    out << "camera.mode=" << Name(c.requestedMode) << "\ncamera.active=" << Name(c.activeMode())
        << "\ncamera.rig.position=" << Vec(c.transform()->position())
        << "\ncamera.rig.rotation=" << Vec(c.transform()->eulerAngles()) << "\n";
    // Without a target its name line is still printed, with an empty value, but the position line
    // is dropped. The truck and lens lines disappear altogether when their objects are absent.
    if (c.target)
        out << "camera.target=" << c.target->gameObject()->name()
            << "\ncamera.target.position=" << Vec(c.target->position()) << "\n";
    else
        out << "camera.target=\n";
    if (truck) out << "camera.truck.position=" << Vec(truck->transform()->position()) << "\n";
    if (const Ref<Camera> lens = c.camera)
        out << "camera.lens.fieldOfView=" << ToString(lens->fieldOfView())
            << "\ncamera.lens.focalLength=" << ToString(lens->focalLength())
            << "\ncamera.lens.position=" << Vec(lens->transform()->position()) << "\n";
    out << "camera.touchOrbit.distance=" << ToString(c.touchOrbit.distance)
        << "\ncamera.touchOrbit.x=" << ToString(c.touchOrbit.x)
        << "\ncamera.touchOrbit.y=" << ToString(c.touchOrbit.y)
        << "\ncamera.touchOrbit.cameraTargetMaxZOffset=" << ToString(c.touchOrbit.cameraTargetMaxZOffset)
        << "\ncamera.locked.position=" << Vec(c.locked._position)
        << "\ncamera.locked.rotation=" << Vec(c.locked._rotation.EulerAngles())
        << "\ncamera.lookAtHandOver=" << (c.LookAtHandOverRunning() ? 1 : 0) << "\n";
    out << "camera.switcher.switching=" << (switcher && switcher->Switching() ? 1 : 0) << "\n";
}

void LabCamera::NoteSwitch(std::ostream& out, long frame) {
    if (!rig) return;
    const int mode = int(rig->activeMode());
    // The initial -1 stands for no mode seen yet and must not be cast to a mode and named.
    if (mode != lastMode && lastMode >= 0)
        out << "switch " << Name(NewVehicleCameraController::Mode(lastMode)) << " -> "
            << Name(rig->activeMode()) << " frame " << frame << "\n";
    // Two changes between calls are reported as one, from the first mode to the last, and a change
    // undone in between is not reported.
    lastMode = mode;
}

}  // namespace DriveLab
