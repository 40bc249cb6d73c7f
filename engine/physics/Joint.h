#pragma once
#include <memory>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Action.h"
#include "engine/scene/Behaviour.h"

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;
template <class T>
class TypeBuilder;

namespace Physics {

class Rigidbody;

// The base of the joints: ties the body on its object to `connectedBody` (or to the world when
// empty) at an anchor, on Bullet's six-axis spring constraint. Subclasses say which axes move.
//
// - `anchor` is in the object's local space; `connectedAnchor` in the connected body's (or the
//   world's). With autoConfigureConnectedAnchor the connected anchor is taken from where the
//   anchor is when the joint is built, so the bodies keep their relative pose.
// - The rest orientation is the relative rotation when the joint is first built.
// - A joint whose force or torque (about the anchor) exceeds breakForce or breakTorque in a step
//   breaks: OnJointBreak runs with the force, then the joint is destroyed.
// - A joint needs a Rigidbody on its object; without one it logs once and holds nothing.
class Joint : public Behaviour {
public:
    ~Joint() override;

    Action<float> OnJointBreak;  // argument: the force in newtons that broke it

    Ref<Rigidbody> connectedBody() const { return connected; }
    void SetConnectedBody(Ref<Rigidbody> value);
    Vector3 anchor() const { return anchorValue; }
    bool SetAnchor(Vector3 value);
    Vector3 connectedAnchor() const { return connectedAnchorValue; }
    bool SetConnectedAnchor(Vector3 value);
    bool autoConfigureConnectedAnchor() const { return autoConnected; }
    void SetAutoConfigureConnectedAnchor(bool value);
    // The primary axis (local); the hinge turns about it.
    Vector3 axis() const { return axisValue; }
    bool SetAxis(Vector3 value);
    bool enableCollision() const { return collide; }
    void SetEnableCollision(bool value);
    float breakForce() const { return breakForceValue; }
    bool SetBreakForce(float value);
    float breakTorque() const { return breakTorqueValue; }
    bool SetBreakTorque(float value);
    // Force and torque the joint applied in the last step (on this object's body, world space).
    Vector3 currentForce() const { return lastForce; }
    Vector3 currentTorque() const { return lastTorque; }

    static void Reflect(TypeBuilder<Joint>& type);

protected:
    Joint();
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this after changing what the constraint is built from.
    void ConfigurationChanged();
    // The secondary axis (local) of the joint frame.
    virtual Vector3 SecondaryAxis() const { return Vector3::up; }
    // Sets limits, springs and motors of the six axes (0..2 linear, 3..5 angular).
    virtual void Configure(btGeneric6DofSpring2Constraint& constraint) const = 0;
    // The constraint while it exists (for subclasses that read angles).
    btGeneric6DofSpring2Constraint* Constraint() const { return constraint.get(); }

private:
    friend class World;
    friend class Rigidbody;

    void PrepareStep();
    void Build();
    void CheckBreak();
    void DropConstraint();
    void CaptureFrames();
    Quaternion FrameRotation() const;

    Ref<Rigidbody> connected;
    Vector3 anchorValue;
    Vector3 connectedAnchorValue;
    bool autoConnected = true;
    Vector3 axisValue = Vector3::right;
    bool collide = false;
    float breakForceValue = 1e30f;
    float breakTorqueValue = 1e30f;
    Vector3 lastForce;
    Vector3 lastTorque;

    Ref<Rigidbody> own;  // the body the constraint was built for
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    std::unique_ptr<btJointFeedback> feedback;
    bool framesCaptured = false;
    Vector3 framePositionA;  // joint frames in the bodies' object spaces (or the world's)
    Quaternion frameRotationA;
    Vector3 framePositionB;
    Quaternion frameRotationB;
    std::uint64_t versionA = 0;
    std::uint64_t versionB = 0;
    bool warnedNoBody = false;
    bool broken = false;
    int worldSlot = -1;
};

}  // namespace Physics
