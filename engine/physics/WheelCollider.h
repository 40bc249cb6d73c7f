#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace Physics {

// A wheel of the body above it, modelled by one ray per step down the suspension: the spring
// and damper push the body up at the force application point, and tyre forces along the ground
// follow motor and brake torque, the steer angle and the friction curves.
//
// - The suspension travels from `center` (fully compressed) down by suspensionDistance; at rest
//   a body settles with each wheel at suspensionSpring.targetPosition (0 extended, 1 compressed)
//   under its share of the body's mass (the mass split evenly over the body's wheels).
// - Grip is capped by the load times the friction curve at the current slip; below the cap the
//   tyre holds (a braked wheel keeps its body still on a slope).
// - The ray ignores the wheel's own body, triggers and the wheel's excluded layers; wheels are
//   not seen by queries.
// - A wheel on a kinematic body or without a body casts its ray but pushes nothing.
class WheelCollider final : public Collider {
public:
    Vector3 center() const { return centerValue; }
    bool SetCenter(Vector3 value);
    float radius() const { return radiusValue; }
    bool SetRadius(float value);
    float mass() const { return massValue; }
    bool SetMass(float value);
    float suspensionDistance() const { return travel; }
    bool SetSuspensionDistance(float value);
    float forceAppPointDistance() const { return forcePoint; }
    bool SetForceAppPointDistance(float value);
    JointSpring suspensionSpring() const { return springValue; }
    bool SetSuspensionSpring(JointSpring value);
    WheelFrictionCurve forwardFriction() const { return forward; }
    bool SetForwardFriction(WheelFrictionCurve value);
    WheelFrictionCurve sidewaysFriction() const { return sideways; }
    bool SetSidewaysFriction(WheelFrictionCurve value);
    float wheelDampingRate() const { return damping; }
    bool SetWheelDampingRate(float value);
    // N m; braking torque works against the wheel's turning and holds it still.
    float motorTorque() const { return motor; }
    bool SetMotorTorque(float value);
    float brakeTorque() const { return brake; }
    bool SetBrakeTorque(float value);
    // Degrees about the body's up axis, positive to the right.
    float steerAngle() const { return steer; }
    bool SetSteerAngle(float value);

    float rpm() const { return spin * 60.0f / 6.2831853f; }
    bool isGrounded() const { return grounded; }
    float sprungMass() const { return sprung; }
    // The last step's contact; false (and `hit` untouched) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel is drawn: the suspension's current length, steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    static void Reflect(TypeBuilder<WheelCollider>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class World;

    std::unique_ptr<btCollisionShape> MakeShape(Vector3) const override;
    bool HasShape() const override { return false; }
    Vector3 ShapeCenter() const override { return centerValue; }
    float Volume(Vector3) const override { return 0.0f; }

    void Step(float dt);
    void AfterStep();
    void CastSuspension(Vector3 top, Vector3 down, float length);
    void ApplyTyre(Rigidbody& body, float dt);
    float ShareOfMass(const Rigidbody& body) const;

    Vector3 centerValue;
    float radiusValue = 0.5f;
    float massValue = 20.0f;
    float travel = 0.3f;
    float forcePoint = 0.0f;
    JointSpring springValue{35000.0f, 4500.0f, 0.5f};
    WheelFrictionCurve forward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sideways{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float damping = 0.25f;
    float motor = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;

    // State of the last step.
    bool grounded = false;
    float extension = 0.0f;  // metres of travel below the top
    float compression = 0.0f;
    float spin = 0.0f;       // rad/s
    float spinAngle = 0.0f;  // degrees
    float sprung = 0.0f;
    float stepSeconds = 0.02f;
    WheelHit hitValue;
    int wheelSlot = -1;
};

}  // namespace Physics
