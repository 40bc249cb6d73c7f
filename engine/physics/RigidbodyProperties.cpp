// The body's settable members, forces and registration.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Limits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Physics {

bool Rigidbody::SetMass(float kilograms) {
    if (!Limits::Positive(kilograms, Limits::MaxMass, "Rigidbody.mass")) return false;
    // The ratio is taken before massValue is overwritten: going from 2 to 6 kg gives 3, so an
    // automatic inertia of (1, 2, 1) becomes (3, 6, 3) without a shape rebuild.
    const float scale = kilograms / massValue;
    massValue = kilograms;
    if (autoInertia) inertia = inertia * scale;  // inertia grows with the mass of the same shape
    if (InWorld()) ApplyMassProperties();
    return true;
}

bool Rigidbody::SetDrag(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxCoefficient, "Rigidbody.drag")) return false;
    linearDrag = value;
    dampingStep = -1.0f;
    return true;
}

bool Rigidbody::SetAngularDrag(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxCoefficient, "Rigidbody.angularDrag")) return false;
    angularDragValue = value;
    dampingStep = -1.0f;
    return true;
}

void Rigidbody::SetUseGravity(bool value) {
    if (gravityOn == value) return;
    gravityOn = value;
    if (InWorld()) ApplyKind();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (kinematic == value) return;
    kinematic = value;
    if (!InWorld()) return;
    Vector3 position;
    Quaternion rotation;
    // The pose is read before ApplyKind and handed back to PlaceBody after it, so the change of
    // kind starts from where the object stood. Outside the world there is no pose to carry over,
    // and the flag alone is enough.
    ObjectPose(position, rotation);
    ApplyKind();
    PlaceBody(position, rotation, true);
    for (const auto& ref : joints)
        if (Joint* joint = ref.Get()) joint->DropConstraint();  // rebuilt at the next step
}

Vector3 Rigidbody::velocity() const {
    return InWorld() ? FromBullet(Body()->getLinearVelocity()) : pendingVelocity;
}

bool Rigidbody::SetVelocity(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxSpeed, "Rigidbody.velocity")) return false;
    // Without a body in the world the value waits in pendingVelocity, where velocity() reads it
    // back, so a caller sees what it set in either state.
    if (!InWorld()) {
        pendingVelocity = value;
        return true;
    }
    Body()->setLinearVelocity(ToBullet(value));
    // Bullet does not move a sleeping body, so a non-zero velocity has to wake it to have an
    // effect. Setting zero leaves a sleeping body asleep.
    if (value.SqrMagnitude() > 0.0f) Body()->activate(true);
    return true;
}

Vector3 Rigidbody::angularVelocity() const {
    return InWorld() ? FromBullet(Body()->getAngularVelocity()) : pendingAngularVelocity;
}

bool Rigidbody::SetAngularVelocity(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxSpeed, "Rigidbody.angularVelocity")) return false;
    if (!InWorld()) {
        pendingAngularVelocity = value;
        return true;
    }
    Body()->setAngularVelocity(ToBullet(value));
    if (value.SqrMagnitude() > 0.0f) Body()->activate(true);
    return true;
}

bool Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!Limits::Finite(local, Limits::MaxLength, "Rigidbody.centerOfMass")) return false;
    // Cleared even when the value equals the current one: an explicit centre must survive the next
    // RebuildShape, which overwrites comLocal while autoCom is set.
    autoCom = false;
    if (local == comLocal) return true;
    comLocal = local;
    // A moved centre needs only comDirty, not shapeDirty: MoveComFrame can shift the existing
    // children instead of building a new compound.
    comDirty = true;
    return true;
}

void Rigidbody::SetAutomaticCenterOfMass(bool value) {
    if (autoCom == value) return;
    autoCom = value;
    // The automatic centre is computed from the collider parts inside RebuildShape, so switching
    // it on needs a full rebuild and not just a frame shift.
    shapeDirty = true;
}

// Where the transform puts it: a body placed through its transform before a step (a spawn far
// from the origin) is still at its old pose in Bullet until that step.
Vector3 Rigidbody::worldCenterOfMass() const {
    // Bullet's body origin is the centre of mass, but only once the current comLocal has been
    // applied and the transform has not moved since. Otherwise the origin is stale and the point
    // is derived from the transform.
    if (InWorld() && !comDirty && !MovedSinceSync())
        return FromBullet(Body()->getWorldTransform().getOrigin());
    return transform()->TransformPoint(comLocal);
}

bool Rigidbody::SetInertiaTensor(Vector3 value) {
    // The lower bound keeps each axis above zero, because Bullet takes a zero inertia to mean an
    // axis that cannot be turned.
    if (!Limits::InRange(value, 1e-9f, Limits::MaxCoefficient, "Rigidbody.inertiaTensor")) return false;
    autoInertia = false;
    inertia = value;
    if (InWorld()) ApplyMassProperties();
    return true;
}

bool Rigidbody::SetInertiaTensorRotation(Quaternion value) {
    if (!Limits::Finite(value, "Rigidbody.inertiaTensorRotation")) return false;
    autoInertia = false;
    inertiaRotation = value.Normalized();
    // Bullet keeps only a diagonal tensor in the body's own frame. Turning the principal axes
    // therefore means turning that frame, which goes the same way as a moved centre of mass.
    comDirty = true;
    return true;
}

// This getter is const but can replace the compound and take the body out of the world and back,
// so a raw pointer to the old compound must not be kept across the call.
Vector3 Rigidbody::inertiaTensor() const {
    // The automatic tensor is a result of the shape, which is built lazily: building it here is
    // what the next step or query would do anyway.
    if (autoInertia && shapeDirty && InWorld()) const_cast<Rigidbody*>(this)->RebuildShape();
    return inertia;
}

void Rigidbody::SetAutomaticInertiaTensor(bool value) {
    if (autoInertia == value) return;
    autoInertia = value;
    shapeDirty = true;
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation value) {
    // The property is open to mods and network data, which can carry an integer that names no
    // mode, so the range is checked before the value is stored.
    if (int(value) < 0 || int(value) > 2) {
        Log::Error("Physics", "Rigidbody.interpolation refused: not an interpolation mode");
        return;
    }
    interpolationMode = value;
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    if (int(value) < 0 || int(value) > 3) {
        Log::Error("Physics", "Rigidbody.collisionDetectionMode refused: not a detection mode");
        return;
    }
    detection = value;
    if (InWorld()) ApplyDetection();
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    // The inverted mask keeps just the bits that no freeze flag uses. A combination of flags, or
    // none at all, leaves 0 and passes; one stray bit refuses the whole value.
    if ((std::int32_t(value) & ~std::int32_t(RigidbodyConstraints::FreezeAll)) != 0) {
        Log::Error("Physics", "Rigidbody.constraints refused: not a set of freeze flags");
        return;
    }
    freeze = value;
    ApplyFactors();
}

void Rigidbody::SetIncludeLayers(LayerMask value) {
    include = value;
    if (InWorld()) ApplyFilterInfo();
}

void Rigidbody::SetExcludeLayers(LayerMask value) {
    exclude = value;
    if (InWorld()) ApplyFilterInfo();
}

Vector3 Rigidbody::position() const {
    if (!InWorld()) return transform()->position();
    Vector3 p;
    Quaternion q;
    // Bullet's transform sits at the centre of mass and is turned to the inertia axes, so its
    // origin cannot be returned as the object's position.
    ObjectPose(p, q);
    return p;
}

Quaternion Rigidbody::rotation() const {
    if (!InWorld()) return transform()->rotation();
    Vector3 p;
    Quaternion q;
    ObjectPose(p, q);
    return q;
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Linear velocity plus spin times arm. With a spin of (0, 2, 0) and a point 3 m along x from
    // the centre of mass, the second term is (0, 0, -6).
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetPointVelocityBeforeStep(Vector3 worldPoint) const {
    if (!InWorld()) return GetPointVelocity(worldPoint);
    // Only the two velocities are from before the step; the arm uses the present centre of mass.
    return velocityBeforeStep + Vector3::Cross(angularVelocityBeforeStep, worldPoint - worldCenterOfMass());
}

bool Rigidbody::IsSleeping() const {
    // A body that merely wants to deactivate still counts as awake, and one outside the world is
    // never asleep.
    return InWorld() && Body()->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!InWorld() || kinematic) return;
    // Velocities are cleared before the state changes, so a later wake-up does not resume the old
    // motion. Kinematic bodies are left out, as RebuildShape keeps them in DISABLE_DEACTIVATION.
    Body()->setLinearVelocity(btVector3(0, 0, 0));
    Body()->setAngularVelocity(btVector3(0, 0, 0));
    Body()->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (InWorld() && !kinematic) Body()->activate(true);
}

namespace {
// World inertia tensor times a vector (what turns an angular acceleration into a torque).
btVector3 TimesInertia(const btRigidBody& body, const btVector3& v) {
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    // The tensor is diagonal only in the body's frame, so the vector is turned into that frame,
    // scaled per axis and turned back.
    const btVector3 local = r.transpose() * v;
    const btVector3 inv = body.getInvInertiaDiagLocal();
    // Bullet stores the inverse, hence the division: inverses (0.5, 0.25, 1) turn (1, 1, 1) into
    // (2, 4, 1). An inverse of 0 is an axis that cannot turn; it yields 0 instead of a division by
    // zero.
    const btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                           inv.z() > 0 ? local.z() / inv.z() : 0);
    return r * scaled;
}
}  // namespace

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Unlike SetVelocity, nothing is kept for later: a force on a body outside the world is
    // dropped.
    if (!InWorld() || kinematic || !Limits::Finite(force, 1e12f, "Rigidbody.AddForce")) return;
    btRigidBody& body = *Body();
    const btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so the mass cancels out: an acceleration of 5 on a
            // 4 kg body goes in as 20 N.
            body.applyCentralForce(f * massValue);
            break;
        case ForceMode::Impulse:
            // An impulse changes the velocity at once, whereas a force is gathered and integrated
            // over the step.
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(f * massValue);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Uses the object's rotation and not the Bullet body's, which also contains the turn to the
    // inertia axes.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!InWorld() || kinematic || !Limits::Finite(torque, 1e12f, "Rigidbody.AddTorque")) return;
    btRigidBody& body = *Body();
    const btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Rotation has no single mass, so the tensor takes its place: an angular acceleration
            // of 2 about a principal axis with inertia 3 needs a torque of 6.
            body.applyTorque(TimesInertia(body, t));
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body.applyTorqueImpulse(TimesInertia(body, t));
            break;
    }
    body.activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
    if (!InWorld() || kinematic || !Limits::Finite(force, 1e12f, "Rigidbody.AddForceAtPosition") ||
        !Limits::Finite(worldPosition, 1e12f, "Rigidbody.AddForceAtPosition"))
        return;
    btRigidBody& body = *Body();
    const btVector3 f = ToBullet(force);
    // About the body's centre of mass where the transform puts it, also before the step places it.
    const btVector3 arm = MovedSinceSync() ? ToBullet(worldPosition - transform()->TransformPoint(appliedCom))
                                           : ToBullet(worldPosition) - body.getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(f, arm);
            break;
        // Scaling by mass gives the centre of mass the requested acceleration. The turning still
        // follows from the scaled force, the arm and the inertia, so it is not independent of the
        // body's shape.
        case ForceMode::Acceleration:
            body.applyForce(f * massValue, arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(f * massValue, arm);
            break;
    }
    body.activate(true);
}

void Rigidbody::MovePosition(Vector3 worldPosition) {
    if (!Limits::Finite(worldPosition, 1e12f, "Rigidbody.MovePosition")) return;
    movePosition = worldPosition;
    hasMovePosition = true;
    // A move of the position alone holds the current rotation as its target. The check keeps an
    // earlier MoveRotation from being overwritten, so the two calls work in either order.
    if (!hasMoveRotation) moveRotation = rotation();
}

void Rigidbody::MoveRotation(Quaternion worldRotation) {
    if (!Limits::Finite(worldRotation, "Rigidbody.MoveRotation")) return;
    moveRotation = worldRotation.Normalized();
    hasMoveRotation = true;
    if (!hasMovePosition) movePosition = position();
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
    // centerOfMass and inertia before their automatic switches, so stored data reads back as saved.
    constexpr Allow outside = Allow::ModsAndNetwork;
    // Values go in through the setters rather than straight into fields, so outside data passes
    // the same range checks and marks the same dirty flags as engine code.
    type.Base<Component>()
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass, outside)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag, outside)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag, outside)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity, outside)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic, outside)
        .Property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::SetCenterOfMass, outside)
        .Property("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass,
                  &Rigidbody::SetAutomaticCenterOfMass, outside)
        .Property("inertiaTensor", &Rigidbody::inertiaTensor, &Rigidbody::SetInertiaTensor, outside)
        .Property("inertiaTensorRotation", &Rigidbody::inertiaTensorRotation,
                  &Rigidbody::SetInertiaTensorRotation, outside)
        .Property("automaticInertiaTensor", &Rigidbody::automaticInertiaTensor,
                  &Rigidbody::SetAutomaticInertiaTensor, outside)
        .Property("interpolation", &Rigidbody::interpolation, &Rigidbody::SetInterpolation, outside)
        .Property("collisionDetectionMode", &Rigidbody::collisionDetectionMode,
                  &Rigidbody::SetCollisionDetectionMode, outside)
        .Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints, outside)
        .Property("includeLayers", &Rigidbody::includeLayers, &Rigidbody::SetIncludeLayers, outside)
        .Property("excludeLayers", &Rigidbody::excludeLayers, &Rigidbody::SetExcludeLayers, outside)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity, outside)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity, outside)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Allow(Allow::Mods);
}

}  // namespace Physics
