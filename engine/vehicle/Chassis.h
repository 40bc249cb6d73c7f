#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// The chassis: inertia bias for the body, its length and its air drag.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class Chassis {
public:
    // scales the body's pitch and yaw inertia
    float inertiaBias() const { return data.inertiaBias; }
    bool SetInertiaBias(float value);
    // metres
    float length() const { return data.length; }
    bool SetLength(float value);

    // air drag: coefficient and frontal area (m^2); the drag force is
    // 0.5 x air density x coefficient x area x speed squared, against the body's motion
    float dragCoefficient() const { return data.dragCoefficient; }
    bool SetDragCoefficient(float value);
    float frontalArea() const { return data.frontalArea; }
    bool SetFrontalArea(float value);

    static void Reflect(TypeBuilder<Chassis>& type);

private:
    struct Data {
        float inertiaBias = 1.0f;
        float length = 6.0f;
        float dragCoefficient = 0.6f;  // a truck cab with a roof fairing
        float frontalArea = 9.0f;      // 2.5 m wide, 3.6 m high
    } data;
};

}  // namespace VehiclePhysics
