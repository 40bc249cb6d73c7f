/*
 * Forwards the settings and driving-layer calls to the VehicleInput on the same object, turning
 * them into plain reads and writes of its members; without that component, setters do nothing and
 * getters return a neutral value.
 */
#include "driving/VehicleInputRoleLink.h"

#include "driving/VehicleInput.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

// Looked up again on every call and never cached, so the result follows the component as it comes
// and goes; callers have to test it for null.
VehicleInput* VehicleInputRoleLink::Input() const {
    return GetComponent<VehicleInput>().Get();
}

void VehicleInputRoleLink::SetProgressive(bool isProgressive) {
    if (VehicleInput* input = Input()) input->isProgressive = isProgressive;
}
// Falls back to the steering wheel mode when there is no input to ask.
VehicleInputSettingsRole::SteeringMode VehicleInputRoleLink::steeringMode() const {
    const VehicleInput* input = Input();
    return input ? input->steeringMode : SteeringMode::SteeringWheel;
}
void VehicleInputRoleLink::SetSensitivity(float sensitivity) {
    if (VehicleInput* input = Input()) input->SetSensitivity(sensitivity);
}
float VehicleInputRoleLink::throttle() const {
    const VehicleInput* input = Input();
    return input ? input->throttle : 0.0f;
}
float VehicleInputRoleLink::brake() const {
    const VehicleInput* input = Input();
    return input ? input->brake : 0.0f;
}
// Goes through ParkingBrake(), unlike throttle and brake, which read their fields directly.
float VehicleInputRoleLink::handbrake() const {
    const VehicleInput* input = Input();
    return input ? input->ParkingBrake() : 0.0f;
}
bool VehicleInputRoleLink::trailerBrake() const {
    const VehicleInput* input = Input();
    return input && input->trailerBrake;
}
void VehicleInputRoleLink::SetBrake(float value) {
    if (VehicleInput* input = Input()) input->brake = value;
}

void VehicleInputRoleLink::SetBrakeTime(float seconds) {
    if (VehicleInput* input = Input()) input->brakeTime = seconds;
}

void VehicleInputRoleLink::Reflect(TypeBuilder<VehicleInputRoleLink>& type) {
    type.Base<Behaviour>();
}

}  // namespace Orvex
