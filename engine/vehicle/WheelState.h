#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/vehicle/GroundMaterial.h"

class Transform;

namespace Physics {
class Collider;
class Rigidbody;
}  // namespace Physics

namespace VehiclePhysics {

class VehicleWheel;

// What one wheel did in the last step, as the effects, sounds and game code read it.
struct WheelState {
    Ref<VehicleWheel> wheel;
    Ref<Transform> transform;  // the wheel collider's object
    bool grounded = false;
    Vector3 contactPoint;  // world space, valid while grounded
    Vector3 normal;
    Ref<Physics::Collider> collider;       // what the wheel stands on
    Ref<Physics::Rigidbody> attachedBody;  // that collider's body; empty on static ground
    GroundMaterial groundMaterial;         // the material of that ground (none when empty)
    bool hasGroundMaterial = false;
    float verticalForce = 0.0f;  // N the suspension pushes with
    float compression = 0.0f;    // m of travel from full extension
    // Tyre slip, m/s: x sideways (positive to the right), y along the wheel (tread faster than
    // the ground is positive); combinedSlip is its length.
    Vector2 tyreSlip;
    float combinedSlip = 0.0f;
    bool sliding = false;
    Vector3 velocity;              // of the contact point relative to the ground, world space
    Vector3 forward;               // the wheel's rolling direction on the ground, world space
    float angularVelocity = 0.0f;  // rad/s, positive rolls forward
    float steerAngle = 0.0f;       // degrees, positive to the right
};

}  // namespace VehiclePhysics
