#pragma once
#include "engine/scene/Behaviour.h"
#include "game/VehicleInputSettingsRole.h"
#include "truck/DrivingInputRole.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class VehicleInput;

// Carries the roles of the driving input whose member names clash with its fields (`throttle`,
// `brake`, `handbrake`, `steeringMode`): the settings appliers and the truck's driving layer find it
// on the input's object and reach the VehicleInput beside it.
class VehicleInputRoleLink : public Behaviour, public VehicleInputSettingsRole, public DrivingInputRole {
public:
    // Settings.
    void SetProgressive(bool isProgressive) override;
    SteeringMode steeringMode() const override;
    void SetSensitivity(float sensitivity) override;
    // Driving layer.
    float throttle() const override;
    float brake() const override;
    float handbrake() const override;
    bool trailerBrake() const override;
    void SetBrake(float value) override;
    void SetBrakeTime(float seconds) override;

    static void Reflect(TypeBuilder<VehicleInputRoleLink>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    VehicleInput* Input() const;
};

}  // namespace Orvex
