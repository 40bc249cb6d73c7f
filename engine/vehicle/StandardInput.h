#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

class Vehicle;

// Separate: the throttle drives and the brake brakes, whatever the gear. Automatic forward and
// reverse: holding the brake at a stop selects reverse, where the brake pedal drives backwards and
// the throttle brakes; holding the throttle at a stop selects drive again.
enum class ThrottleAndBrakeMode { Separate = 0, AutomaticForwardAndReverse = 1 };

// The driver's pedals and steering for the vehicle on the same object: the external values the
// game writes every frame go to the vehicle's bus input channel at every frame step.
// Refused values (NaN, out of range) log one error and change nothing.
class StandardInput : public Behaviour {
public:
    ThrottleAndBrakeMode throttleAndBrakeMode() const { return mode; }
    void SetThrottleAndBrakeMode(ThrottleAndBrakeMode value) { mode = value; }
    float externalThrottle() const { return throttle; }  // 0 .. 1
    bool SetExternalThrottle(float value);
    float externalBrake() const { return brake; }  // 0 .. 1
    bool SetExternalBrake(float value);
    float externalHandbrake() const { return handbrake; }  // 0 .. 1
    bool SetExternalHandbrake(float value);
    float externalSteer() const { return steer; }  // -1 (left) .. 1 (right)
    bool SetExternalSteer(float value);

    // Writes the values to the bus now (the frame step does this too).
    void WriteBus();

    static void Reflect(TypeBuilder<StandardInput>& type);

protected:
    void Update() override { WriteBus(); }

private:
    void PedalsFor(Vehicle& vehicle, float& throttleOut, float& brakeOut);

    ThrottleAndBrakeMode mode = ThrottleAndBrakeMode::Separate;
    float throttle = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    float steer = 0.0f;
    Ref<Vehicle> vehicle;
};

}  // namespace VehiclePhysics
