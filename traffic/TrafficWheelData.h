#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Physics {
class WheelCollider;
}

namespace Orvex {

// One wheel of a traffic vehicle: its collider and how it steers.
class TrafficWheelData : public Behaviour {
public:
    Ref<Physics::WheelCollider> wheelCollider;
    bool steerable = false;
    float ratio = 1.0f;  // factor of the wheel's steering angle

    static void Reflect(TypeBuilder<TrafficWheelData>& type);
};

}  // namespace Orvex
