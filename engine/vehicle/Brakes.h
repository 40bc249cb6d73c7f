#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// Service brake and handbrake torques per braked wheel.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class Brakes {
public:
    // N m per wheel at full brake
    float maxBrakeTorque() const { return data.maxBrakeTorque; }
    bool SetMaxBrakeTorque(float value);
    // N m per handbrake wheel at full handbrake
    float handbrakeTorque() const { return data.handbrakeTorque; }
    bool SetHandbrakeTorque(float value);

    static void Reflect(TypeBuilder<Brakes>& type);

private:
    struct Data {
        float maxBrakeTorque = 20000.0f;
        float handbrakeTorque = 30000.0f;
    } data;
};

}  // namespace VehiclePhysics
