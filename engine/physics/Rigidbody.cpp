/*
 * Ties a scene object to a Bullet rigid body and keeps their poses in agreement. Enabling builds
 * the Bullet body around an empty compound, adds it to the world and lets the colliders below
 * join; disabling saves the velocities and tears it all down. Before a step, PrepareStep carries
 * transform moves, shape changes and damping into Bullet, and AfterStep brings the simulated pose
 * back. The synced pose is the last one both sides agreed on, and a transform that differs from it
 * counts as moved from outside.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Limits.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Physics {
namespace {
// m/s: a kinematic body said to move faster than this was placed, not driven.
constexpr float TeleportSpeed = 300.0f;

// Poses within float rounding of each other (positions scaled by their size).
bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
    // The tolerance grows with the coordinates, as float spacing does: at (1000, 0, 0) it is 1e-6
    // * 1000 = 0.001, and near the origin it stays at 1e-6.
    const float tolerance = 1e-6f * std::max(1.0f, std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z));
    // The absolute value is needed because q and -q are the same rotation.
    return (p - p2).SqrMagnitude() <= tolerance * tolerance &&
           std::fabs(Quaternion::Dot(q, q2)) > 1.0f - 1e-6f;
}
}  // namespace

Rigidbody::Rigidbody() {
    SetFrameSteps(FrameSteps::None);
}

Rigidbody::~Rigidbody() {
    object.reset();  // out of the world before its shapes go
}

bool Rigidbody::InWorld() const {
    return object && object->InWorld();
}

bool Rigidbody::IsAwakeInWorld() const {
    return InWorld() && Body()->isActive();
}

// Null while the component is disabled. PlaceBody and ObjectPose use the result unchecked, so they
// may run only while the Bullet body exists.
btRigidBody* Rigidbody::Body() const {
    return object ? object->Body() : nullptr;
}

// Order matters here: pose, velocities and factors are set before ApplyKind puts the body in the
// world, and the colliders rebind last, when there is a body to join.
void Rigidbody::OnEnable() {
    World& world = World::Get();
    object = std::make_unique<WorldObject>();
    compound = std::make_unique<btCompoundShape>();
    placeholder = std::make_unique<btEmptyShape>();
    // The empty child takes compound index 0, so childOrder starts with one empty ref to match it.
    compound->addChildShape(btTransform::getIdentity(), placeholder.get());
    childOrder.assign(1, {});
    btRigidBody::btRigidBodyConstructionInfo construction(massValue, nullptr, compound.get(),
                                                          btVector3(1, 1, 1));
    object->Reset(std::make_unique<btRigidBody>(construction));
    object->info.body = Ref<Rigidbody>(this);
    // An offset left from an earlier enable would make PlaceBody put the new body in the wrong
    // place.
    appliedCom = {};
    appliedComRotation = {};
    const Transform& t = *Owner()->TransformPtr();
    PlaceBody(t.position(), t.rotation(), true);
    Body()->setLinearVelocity(ToBullet(pendingVelocity));
    Body()->setAngularVelocity(ToBullet(pendingAngularVelocity));
    ApplyFactors();
    // No real step length equals -1, so the next ApplyDamping sets up this new Bullet body.
    dampingStep = -1.0f;
    ApplyKind();  // adds the body to the world
    world.Track(*this);
    ++frameVersion;
    // Colliders below that have no nearer body join this one.
    for (const auto& ref : GetComponentsInChildren<Collider>())
        if (Collider* c = ref.Get(); c != nullptr && c->isActiveAndEnabled() && c->FindBody().Get() == this)
            c->Rebind();
    shapeDirty = true;
    RebuildShape();
}

void Rigidbody::OnDisable() {
    if (!object) return;
    // Read while the Bullet body still exists; OnEnable hands these back to the next one.
    pendingVelocity = velocity();
    pendingAngularVelocity = angularVelocity();
    // Looping over a copy stays valid even if dropping a constraint removes the joint from the
    // list. The constraints go first because they refer to the Bullet body.
    for (const auto& ref : std::vector<Ref<Joint>>(joints))
        if (Joint* joint = ref.Get()) joint->DropConstraint();
    object->RemoveFromWorld();
    World::Get().Untrack(*this);
    ReleaseColliders();
    // The body is freed before the compound and placeholder, as Bullet bodies hold plain pointers
    // to their shapes.
    object.reset();
    compound.reset();
    placeholder.reset();
    attached.clear();
    childOrder.clear();
    ++frameVersion;
}

void Rigidbody::ReleaseColliders() {
    // The colliders that were part of this body or rode on it find their new place.
    for (const auto& ref : GetComponentsInChildren<Collider>(true))
        if (Collider* c = ref.Get(); c != nullptr && c->attachedRigidbody() == Ref<Rigidbody>(this))
            c->Rebind();
}

Ref<Collider> Rigidbody::ChildCollider(int index) const {
    // Bullet gives no usable child index for a shape that is not a compound. With one entry, index
    // -1 still finds that collider; with three entries it gives an empty ref.
    if (index < 0 || index >= int(childOrder.size()))
        return childOrder.size() == 1 ? childOrder[0] : Ref<Collider>();
    return childOrder[std::size_t(index)];
}

void Rigidbody::Attach(Collider& collider) {
    attached.emplace_back(&collider);
    shapeDirty = true;
}

void Rigidbody::Detach(Collider& collider) {
    std::erase(attached, Ref<Collider>(&collider));
    shapeDirty = true;
    // The compound must not keep the leaf of a collider that may be freed next.
    if (InWorld()) RebuildShape();
}

void Rigidbody::AddJoint(Joint& joint) {
    // Adding the same joint twice keeps one entry.
    const Ref<Joint> ref(&joint);
    if (std::find(joints.begin(), joints.end(), ref) == joints.end()) joints.push_back(ref);
}

void Rigidbody::RemoveJoint(Joint& joint) {
    std::erase(joints, Ref<Joint>(&joint));
}

void Rigidbody::ObjectPose(Vector3& position, Quaternion& rotation) const {
    if (directShape && appliedCom == Vector3{} && appliedComRotation == Quaternion{}) {
        position = FromBullet(Body()->getWorldTransform().getOrigin());
        rotation = FromBullet(Body()->getWorldTransform().getRotation());
        return;
    }
    // Bullet's transform sits at the centre of mass, so the offset is undone here. With an offset
    // of (0, 1, 0) and an unrotated body at (0, 5, 0), the object is at (0, 4, 0). PlaceBody
    // applies the same offset the other way.
    const btTransform com = ToBullet(appliedCom, appliedComRotation);
    const btTransform objectPose = Body()->getWorldTransform() * com.inverse();
    position = FromBullet(objectPose.getOrigin());
    rotation = FromBullet(objectPose.getRotation());
}

void Rigidbody::PlaceBody(Vector3 objectPosition, Quaternion objectRotation, bool teleport) {
    btRigidBody* body = Body();
    const btTransform pose =
        ToBullet(objectPosition, objectRotation) * ToBullet(appliedCom, appliedComRotation);
    body->setWorldTransform(pose);
    // Bullet takes a kinematic body's velocity from the gap between its interpolation and world
    // transforms. Setting both leaves no gap, so a teleport gives no velocity.
    if (teleport) body->setInterpolationWorldTransform(pose);
    if (!kinematic) body->activate(true);
    // Refreshes the bounds now, so queries made before the next step find the body at its new
    // place.
    if (object->InWorld()) World::Get().Dynamics().updateSingleAabb(body);
    syncedPosition = objectPosition;
    syncedRotation = objectRotation;
}

bool Rigidbody::MovedSinceSync() const {
    const Transform& t = *Owner()->TransformPtr();
    return !SamePose(t.position(), t.rotation(), syncedPosition, syncedRotation);
}

void Rigidbody::SyncPose(bool stepping, float dt, bool resuming) {
    if (!InWorld()) return;
    Transform& t = *Owner()->TransformPtr();
    Vector3 position = hasMovePosition ? movePosition : t.position();
    Quaternion rotation = hasMoveRotation ? moveRotation : t.rotation();
    if (object->info.layer != Owner()->layer()) ApplyFilterInfo();
    // Returning here also lets a resting dynamic body stay asleep, since PlaceBody would activate
    // it.
    if (SamePose(position, rotation, syncedPosition, syncedRotation)) return;
    // A kinematic body sweeps to its new pose (Bullet turns the change into its velocity for the
    // step); a dynamic one is placed there with its velocity kept. A kinematic jump faster than
    // anything drives (a shift of the world's origin), or one made while the world was in script
    // mode, is a placement too: as a sweep it would hurl whatever it touches.
    const float seconds = dt > 0.0f ? dt : Time::fixedDeltaTime();
    // With a step of 0.02 s the limit is 300 * 0.02 = 6 m.
    const bool jump = (position - syncedPosition).Magnitude() > TeleportSpeed * seconds;
    PlaceBody(position, rotation, !kinematic || resuming || jump);
    // A dynamic body has now been placed, so its request is spent. A kinematic one keeps its
    // request until AfterStep has written the pose to the transform.
    if (!stepping && !kinematic) hasMovePosition = hasMoveRotation = false;
}

void Rigidbody::PrepareStep(float dt, bool resuming) {
    if (!InWorld()) return;
    SyncPose(true, dt, resuming);
    // PartsMoved walks all attached colliders, so it is skipped when a rebuild is already due.
    if (!shapeDirty && PartsMoved()) shapeDirty = true;
    if (shapeDirty)
        RebuildShape();
    else if (comDirty)
        MoveComFrame();
    ApplyDamping(dt);
    velocityBeforeStep = FromBullet(Body()->getLinearVelocity());
    angularVelocityBeforeStep = FromBullet(Body()->getAngularVelocity());
}

bool Rigidbody::PartsMoved() const {
    const Transform& own = *Owner()->TransformPtr();
    for (const auto& ref : attached) {
        const Collider* c = ref.Get();
        // A collider that no longer exists counts as a change, so the shape gets rebuilt.
        if (c == nullptr) return true;
        const Transform& t = *c->Owner()->TransformPtr();
        const Vector3 scale = t.lossyScale();
        if (Vector3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)) != c->leafScale) return true;
        if (&t == &own) continue;  // on the body's own object the collider cannot move within it
        Vector3 p;
        Quaternion q;
        c->WorldPose(p, q);
        // Poses are compared in the body's own space, so moving the whole object does not look
        // like a part moving.
        const Quaternion inverse = Quaternion::Inverse(own.rotation());
        if (!SamePose(inverse * (p - own.position()), inverse * q, c->bodyPosition, c->bodyRotation))
            return true;
    }
    return false;
}

void Rigidbody::AfterStep() {
    if (!InWorld()) return;
    Transform& t = *Owner()->TransformPtr();
    if (kinematic) {
        // Without a request the transform was itself the source of the pose and needs no write.
        if (hasMovePosition || hasMoveRotation) t.SetPositionAndRotation(syncedPosition, syncedRotation);
        hasMovePosition = hasMoveRotation = false;
        return;
    }
    hasMovePosition = hasMoveRotation = false;
    // A sleeping body has not moved, so its transform is left untouched.
    if (!Body()->isActive()) return;
    Vector3 position;
    Quaternion rotation;
    ObjectPose(position, rotation);
    t.SetPositionAndRotation(position, rotation);
    // Recording the written pose keeps the next SyncPose from taking it for a move made from
    // outside.
    syncedPosition = position;
    syncedRotation = rotation;
}

void Rigidbody::ReAdd() {
    if (!InWorld()) return;
    object->RemoveFromWorld();
    object->AddToWorld();
}

void Rigidbody::ApplyKind() {
    btRigidBody* body = Body();
    if (body == nullptr) return;
    const bool wasIn = object->InWorld();
    // Bullet decides how to list a body, and whether to give it world gravity, when it is added,
    // so flags and mass change while it is out.
    object->RemoveFromWorld();
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    ApplyMassProperties();
    // Without the flag the world would hand its gravity back to a body that has it off.
    body->setFlags(gravityOn && !kinematic ? body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                           : body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Must follow ApplyMassProperties, because Bullet turns this acceleration into a force using
    // the current mass.
    body->setGravity(gravityOn && !kinematic ? ToBullet(World::Get().gravity) : btVector3(0, 0, 0));
    object->info.dynamic = !kinematic;
    ApplyFilterInfo();
    (void)wasIn;
    object->AddToWorld();
    // A kinematic body must not fall asleep, as it is moved from outside. The forced call is
    // needed on the way back to dynamic: setActivationState does not replace DISABLE_DEACTIVATION.
    body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->setDeactivationTime(0);
}

void Rigidbody::ApplyMassProperties() {
    btRigidBody* body = Body();
    if (body == nullptr) return;
    if (kinematic) {
        // Bullet reads zero mass as immovable, so forces and contacts do not push a kinematic
        // body.
        body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        body->setMassProps(massValue, ToBullet(inertia));
    }
    body->updateInertiaTensor();
}

void Rigidbody::ApplyFilterInfo() {
    if (!object) return;
    // The whole compound shares one filter, so the masks of its colliders are merged into the
    // body's: include bits 4 and 8 give 12.
    std::int32_t in = include, out = exclude;
    for (const auto& ref : attached)
        if (const Collider* c = ref.Get()) in |= c->includeLayers(), out |= c->excludeLayers();
    const bool changed = object->info.layer != Owner()->layer() || object->info.includeLayers != in ||
                         object->info.excludeLayers != out;
    object->info.layer = Owner()->layer();
    object->info.includeLayers = in;
    object->info.excludeLayers = out;
    if (changed) object->RefreshFilter();
    // Riding triggers take the body's masks as well.
    for (const auto& ref : GetComponentsInChildren<Collider>())
        if (Collider* c = ref.Get(); c != nullptr && c->own && c->body == Ref<Rigidbody>(this)) {
            c->ApplyFilterInfo();
            c->own->RefreshFilter();
        }
}

void Rigidbody::ApplyDamping(float dt) {
    // Only dt is compared, so a new drag value takes effect once dampingStep has been reset.
    if (dampingStep == dt) return;
    dampingStep = dt;
    // Drag slows by 1 / (1 + dt drag) per step; Bullet damps by (1 - d)^dt.
    auto perSecond = [dt](float drag) { return 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt); };
    // With dt 0.02 and drag 5 a step should keep 1 / 1.1 = 0.909 of the speed. The value passed is
    // 1 - 0.909^50, about 0.991, and Bullet's (1 - 0.991)^0.02 gives 0.909 back.
    Body()->setDamping(perSecond(linearDrag), perSecond(angularDragValue));
}

void Rigidbody::ApplyFactors() {
    btRigidBody* body = Body();
    if (body == nullptr) return;
    const auto frozen = [this](RigidbodyConstraints bit) {
        return (std::int32_t(freeze) & std::int32_t(bit)) != 0;
    };
    // A factor of 0 stops Bullet from changing velocity on that axis. Constraints of 2 | 32 = 34
    // give linear (0, 1, 1) and angular (1, 0, 1).
    body->setLinearFactor(btVector3(frozen(RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                    frozen(RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                    frozen(RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3(frozen(RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                     frozen(RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                     frozen(RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
}

void Rigidbody::ApplyDetection() {
    btRigidBody* body = Body();
    if (body == nullptr) return;
    if (detection == CollisionDetectionMode::Continuous ||
        detection == CollisionDetectionMode::ContinuousDynamic) {
        btVector3 min, max;
        compound->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 size = max - min;
        // Half the thinnest side: a 1 x 2 x 0.1 shape gives a threshold of 0.05 m per step and a
        // swept radius of 0.04. The 0.01 floor matters because a threshold of 0 would turn the
        // swept test off.
        const float smallest = std::max(0.01f, std::min({size.x(), size.y(), size.z()}) * 0.5f);
        body->setCcdMotionThreshold(smallest);
        body->setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        body->setCcdMotionThreshold(0);
        body->setCcdSweptSphereRadius(0);
    }
}

}  // namespace Physics
