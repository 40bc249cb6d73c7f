#pragma once
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Ref.h"

template <class T>
class TypeBuilder;
class Transform;

namespace Orvex {

class NewVehicleCameraController;
class VehicleViewConfig;

// One way of placing and turning the camera rig; the controller drives exactly one at a time
// through these operations, each of which does nothing here.
class CameraMode {
public:
    bool allowed = true;                         // cycling may stop here
    KeyCode hotKey = KeyCode::None;              // selects this mode directly
    Ref<NewVehicleCameraController> controller;  // set when the controller is enabled

    virtual ~CameraMode() = default;

    virtual bool CanToggle() const { return allowed; }
    virtual void SetViewConfig(Ref<VehicleViewConfig>) {}
    virtual void Initialize(Ref<Transform>) {}
    virtual void OnEnable(Ref<Transform>, Ref<Transform>, Vector3) {}
    virtual void Reset(Ref<Transform>, Ref<Transform>, Vector3) {}
    virtual void Update(Ref<Transform>, Ref<Transform>, Vector3, float, float) {}
    virtual void OnDisable(Ref<Transform>, Ref<Transform>, Vector3) {}
    virtual bool LookingAtMirror(bool x, float, float) const { return x; }

    // The named input axis; 0 for an empty or unknown name.
    static float GetInputForAxis(std::string_view axisName);

    static void Reflect(TypeBuilder<CameraMode>& type);
};

}  // namespace Orvex
