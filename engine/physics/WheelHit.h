#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

namespace Physics {

class Collider;

// Where and how a wheel touches the ground in the last step.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;  // suspension force, N
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Ref<Collider> collider;
};

}  // namespace Physics
