#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/vehicle/Tyre.h"

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// One wheel of a vehicle, on a child object of the vehicle's body: its suspension and tyre.
// The vehicle's wheel set casts its ray, applies its forces and turns it.
//
// - The object's local position (plus centerOffset) is the wheel centre at the suspension
//   anchor: the wheel travels suspensionAnchor x suspensionDistance up from there to full
//   compression and the rest down to full extension. Writing the local position or the anchor
//   (a lift axle, a rear height) moves the travel with it at the next step.
// - The spring pushes springRate x compression, the damper damperRate x compression speed;
//   together never pulling the wheel down. At rest each wheel is compressed by its static load
//   over its spring rate.
// - maxSteerAngle is the angle (degrees, positive to the right) at full steer on a steered axle.
// - Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class VehicleWheel : public Behaviour {
public:
    float radius() const { return data.radius; }  // m
    bool SetRadius(float value);
    float mass() const { return data.mass; }  // kg, the wheel turns with mass x radius^2 / 2
    bool SetMass(float value);
    float springRate() const { return data.springRate; }  // N/m
    bool SetSpringRate(float value);
    float damperRate() const { return data.damperRate; }  // N s/m
    bool SetDamperRate(float value);
    float suspensionDistance() const { return data.suspensionDistance; }  // m of travel
    bool SetSuspensionDistance(float value);
    float suspensionAnchor() const { return data.suspensionAnchor; }  // 0 .. 1 of the travel above
    bool SetSuspensionAnchor(float value);
    Vector3 centerOffset() const { return data.centerOffset; }  // m, in the wheel object's space
    bool SetCenterOffset(Vector3 value);
    float maxSteerAngle() const { return data.maxSteerAngle; }  // degrees
    bool SetMaxSteerAngle(float value);
    const Tyre& tyre() const { return data.tyre; }
    bool SetTyre(const Tyre& value);

    float Inertia() const { return 0.5f * data.mass * data.radius * data.radius; }

    static void Reflect(TypeBuilder<VehicleWheel>& type);

private:
    struct Data {
        float radius = 0.5f;
        float mass = 80.0f;
        float springRate = 400000.0f;
        float damperRate = 30000.0f;
        float suspensionDistance = 0.25f;
        float suspensionAnchor = 0.5f;
        Vector3 centerOffset;
        float maxSteerAngle = 35.0f;
        Tyre tyre;
    } data;
};

}  // namespace VehiclePhysics
