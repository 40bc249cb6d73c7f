#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Physics {
class WheelCollider;
}

namespace Orvex {

// One wheel of a traffic vehicle: its collider, how it steers, and the collider's own mass,
// spring and damper as first read (the vehicle later scales what it writes to the collider, and
// every reset starts again from these).
class TrafficWheelData : public Behaviour {
public:
    Ref<Physics::WheelCollider> wheelCollider;
    bool steerable = false;
    float ratio = 1.0f;  // factor of the wheel's steering angle

    // The collider's value at the first reading; 0 without a collider.
    float Mass();
    float Spring();
    float Damper();

    static void Reflect(TypeBuilder<TrafficWheelData>& type);

private:
    // 0 means not read yet.
    float _mass = 0.0f;
    float _spring = 0.0f;
    float _damper = 0.0f;
};

}  // namespace Orvex
