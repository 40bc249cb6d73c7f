#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// The chassis: inertia bias for the body and its length.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class Chassis {
public:
    // scales the body's pitch and yaw inertia
    float inertiaBias() const { return data.inertiaBias; }
    bool SetInertiaBias(float value);
    // metres
    float length() const { return data.length; }
    bool SetLength(float value);

    static void Reflect(TypeBuilder<Chassis>& type);

private:
    struct Data {
        float inertiaBias = 1.0f;
        float length = 6.0f;
    } data;
};

}  // namespace VehiclePhysics
