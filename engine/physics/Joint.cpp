/*
 * Keeps a Bullet constraint in step with the joint's settings by dropping it on a change and
 * building it again later. PrepareStep belongs before a simulation step and rebuilds a missing or
 * outdated constraint; CheckBreak belongs after it, reads the solver's feedback and breaks an
 * overloaded joint. The joint frames are captured in the bodies' object spaces and reused by later
 * builds until framesCaptured is cleared, so a rebuild alone keeps the rest pose. DropConstraint
 * is the shared way out for setters, disabling, breaking and destruction.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Limits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Physics {
namespace {
// Build inverts this to move a joint frame from object space into the centre-of-mass frame Bullet
// expects: with unrotated frames and the centre at (0, 0.25, 0), an anchor at (0, 1, 0) becomes
// (0, 0.75, 0).
btTransform ComFrame(const btRigidBody& bullet, const Transform& t) {
    // The Bullet body's frame relative to the object's (unscaled) frame.
    return ToBullet(t.position(), t.rotation()).inverse() * bullet.getWorldTransform();
}
}  // namespace

Joint::Joint() {
    SetFrameSteps(FrameSteps::None);
}

Joint::~Joint() {
    DropConstraint();
}

void Joint::OnEnable() {
    World::Get().Track(*this);
}

void Joint::OnDisable() {
    DropConstraint();
    World::Get().Untrack(*this);
}

void Joint::ConfigurationChanged() {
    framesCaptured = false;
    DropConstraint();
}

void Joint::DropConstraint() {
    // Bullet's world holds a raw pointer to the constraint, so it is taken out there before it is
    // freed.
    if (constraint) World::Get().Dynamics().removeConstraint(constraint.get());
    constraint.reset();
    if (Rigidbody* body = own.Get()) body->RemoveJoint(*this);
    if (Rigidbody* body = connected.Get()) body->RemoveJoint(*this);
    own.Reset();
}

Quaternion Joint::FrameRotation() const {
    // X along the axis, Y along the secondary axis made square to it.
    Vector3 x = axisValue.Normalized();
    Vector3 y = SecondaryAxis();
    // Takes out the part of y that lies along x. If almost nothing is left, the two were parallel
    // and another direction is tried: with both axes up, |x.y| is 1, so forward is used instead of
    // up.
    y = (y - x * Vector3::Dot(x, y));
    if (y.SqrMagnitude() < 1e-8f)
        y = std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::forward, y = y - x * Vector3::Dot(x, y);
    y = y.Normalized();
    const Vector3 z = Vector3::Cross(x, y);
    // btMatrix3x3 takes its values row by row, so x, y and z land in the columns and the rotation
    // turns joint axes into object space.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    basis.getRotation(q);
    return FromBullet(q);
}

void Joint::CaptureFrames() {
    const Transform& t = *Owner()->TransformPtr();
    const Vector3 anchorWorld = t.TransformPoint(anchorValue);
    const Quaternion frameWorld = t.rotation() * FrameRotation();
    framePositionA = Quaternion::Inverse(t.rotation()) * (anchorWorld - t.position());
    frameRotationA = FrameRotation();
    const Rigidbody* other = connected.Get();
    const Transform* ot = other != nullptr ? other->Owner()->TransformPtr() : nullptr;
    Vector3 anchorB = anchorWorld;
    if (autoConnected) {
        connectedAnchorValue = ot != nullptr ? ot->InverseTransformPoint(anchorWorld) : anchorWorld;
    } else {
        anchorB = ot != nullptr ? ot->TransformPoint(connectedAnchorValue) : connectedAnchorValue;
    }
    if (ot != nullptr) {
        framePositionB = Quaternion::Inverse(ot->rotation()) * (anchorB - ot->position());
        // Both frames have the same world orientation at this moment, which makes the current
        // relative rotation the joint's zero.
        frameRotationB = Quaternion::Inverse(ot->rotation()) * frameWorld;
    } else {
        framePositionB = anchorB;
        frameRotationB = frameWorld;
    }
    framesCaptured = true;
}

void Joint::Build() {
    DropConstraint();
    Rigidbody* body = GetComponent<Rigidbody>().Get();
    if (body == nullptr || !body->InWorld()) {
        if (body == nullptr && !warnedNoBody) {
            warnedNoBody = true;
            Log::Error("Physics",
                       "joint on \"" + name() + "\" has no Rigidbody on its object; it holds nothing");
        }
        return;
    }
    Rigidbody* other = connected.Get();
    // The constraint stays null, so the next PrepareStep tries again; a body connected to itself
    // is refused each time.
    if (other != nullptr && (!other->InWorld() || other == body)) return;
    if (!framesCaptured) CaptureFrames();
    const Transform& t = *Owner()->TransformPtr();
    const btTransform inA = ComFrame(*body->Body(), t).inverse() * ToBullet(framePositionA, frameRotationA);
    if (other != nullptr) {
        const Transform& ot = *other->Owner()->TransformPtr();
        const btTransform inB =
            ComFrame(*other->Body(), ot).inverse() * ToBullet(framePositionB, frameRotationB);
        constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(*body->Body(), *other->Body(), inA, inB);
        other->AddJoint(*this);
        versionB = other->FrameVersion();
    } else {
        // Against the world: Bullet's fixed body stands for it, with the frame in world space.
        constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            *body->Body(), btTypedConstraint::getFixedBody(), inA, ToBullet(framePositionB, frameRotationB));
        versionB = 0;
    }
    Configure(*constraint);
    feedback = std::make_unique<btJointFeedback>();
    constraint->setJointFeedback(feedback.get());
    constraint->enableFeedback(true);
    // Bullet's second argument disables collisions between the linked bodies, hence the negation.
    World::Get().Dynamics().addConstraint(constraint.get(), !collide);
    body->AddJoint(*this);
    own = Ref<Rigidbody>(body);
    versionA = body->FrameVersion();
}

void Joint::PrepareStep() {
    if (broken) return;
    const Rigidbody* body = own.Get();
    const Rigidbody* other = connected.Get();
    // versionB is 0 for a joint built against the world, so a non-zero value without a connected
    // body means the constraint was built against a body.
    const bool stale = !constraint || body == nullptr || body->FrameVersion() != versionA ||
                       (other != nullptr && other->FrameVersion() != versionB) ||
                       (other == nullptr && versionB != 0);
    if (stale) Build();
}

void Joint::CheckBreak() {
    if (!constraint || !feedback || broken) return;
    const Rigidbody* body = own.Get();
    if (body == nullptr) return;
    lastForce = FromBullet(feedback->m_appliedForceBodyA);
    // Bullet reports the torque about the body's centre of mass; the limit is about the anchor.
    const btVector3 arm = body->Body()->getWorldTransform() * constraint->getFrameOffsetA().getOrigin() -
                          body->Body()->getWorldTransform().getOrigin();
    // For example, a force of (0, 10, 0) at an arm of (1, 0, 0) gives a torque of (0, 0, 10) about
    // the centre of mass; subtracting arm x force leaves zero at the anchor.
    lastTorque = FromBullet(feedback->m_appliedTorqueBodyA - arm.cross(feedback->m_appliedForceBodyA));
    const float force = lastForce.Magnitude();
    if (force <= breakForceValue && lastTorque.Magnitude() <= breakTorqueValue) return;
    // Set before the handlers run, so that PrepareStep cannot rebuild the joint while it waits to
    // be destroyed.
    broken = true;
    DropConstraint();
    OnJointBreak(force);
    Object::Destroy(Ref<Object>(this));
}

void Joint::SetConnectedBody(Ref<Rigidbody> value) {
    if (value == connected) return;
    // Dropped before connected changes, so that RemoveJoint still reaches the old body.
    DropConstraint();
    connected = value;
    framesCaptured = false;
}

bool Joint::SetAnchor(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "Joint.anchor")) return false;
    anchorValue = value;
    ConfigurationChanged();
    return true;
}

bool Joint::SetConnectedAnchor(Vector3 value) {
    if (!Limits::Finite(value, 1e12f, "Joint.connectedAnchor")) return false;
    connectedAnchorValue = value;
    // In automatic mode the next capture overwrites this value, so the built constraint can stay.
    if (!autoConnected) ConfigurationChanged();
    return true;
}

void Joint::SetAutoConfigureConnectedAnchor(bool value) {
    autoConnected = value;
    ConfigurationChanged();
}

bool Joint::SetAxis(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "Joint.axis")) return false;
    if (value.SqrMagnitude() < 1e-12f) {
        Log::Error("Physics", "Joint.axis refused: a zero axis");
        return false;
    }
    axisValue = value;
    ConfigurationChanged();
    return true;
}

void Joint::SetEnableCollision(bool value) {
    collide = value;
    // The collision flag is handed over in addConstraint, so the joint must be built again; the
    // captured frames are kept.
    DropConstraint();
}

bool Joint::SetBreakForce(float value) {
    // Written as a negation so that NaN, for which the comparison is false, is refused too.
    // Infinity is accepted.
    if (!(value >= 0.0f)) {
        Log::Error("Physics", "Joint.breakForce refused: must be a number of at least 0");
        return false;
    }
    breakForceValue = value;
    return true;
}

bool Joint::SetBreakTorque(float value) {
    if (!(value >= 0.0f)) {
        Log::Error("Physics", "Joint.breakTorque refused: must be a number of at least 0");
        return false;
    }
    breakTorqueValue = value;
    return true;
}

void Joint::Reflect(TypeBuilder<Joint>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Base<Behaviour>()
        .Property("connectedBody", &Joint::connectedBody, &Joint::SetConnectedBody, Allow::Mods)
        .Property("anchor", &Joint::anchor, &Joint::SetAnchor, outside)
        .Property("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor,
                  &Joint::SetAutoConfigureConnectedAnchor, outside)
        .Property("connectedAnchor", &Joint::connectedAnchor, &Joint::SetConnectedAnchor, outside)
        .Property("axis", &Joint::axis, &Joint::SetAxis, outside)
        .Property("enableCollision", &Joint::enableCollision, &Joint::SetEnableCollision, outside)
        .Property("breakForce", &Joint::breakForce, &Joint::SetBreakForce, outside)
        .Property("breakTorque", &Joint::breakTorque, &Joint::SetBreakTorque, outside);
}

}  // namespace Physics
