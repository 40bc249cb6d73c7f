/*
 * Owns the Bullet world and runs each fixed step of it, from preparing the components to sending
 * their callbacks. Components enter and leave through Track and Untrack, which store each one's
 * index in its list. Step walks those lists: bodies, colliders, joints and wheels prepare, Bullet
 * steps once, then come the AfterStep calls, the joint break checks and the pairs. Pair filtering
 * and material mixing are reached from Bullet through callbacks installed in the constructor,
 * which find the collider data with InfoOf.
 */
#include "engine/physics/World.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WorldObject.h"
#include "engine/runtime/Engine.h"

namespace Physics {
namespace {

// Bullet asks this when two bounding boxes start to overlap and then keeps the pair, so a change
// of layers has no effect on existing pairs until RefreshAllFilters runs.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return World::MayPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                              static_cast<const btCollisionObject*>(b->m_clientObject));
    }
};

// Objects without info fall back to the plain product; the others mix by the combine modes of both
// materials.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const ObjectInfo* ia = InfoOf(a);
    const ObjectInfo* ib = InfoOf(b);
    if (ia == nullptr || ib == nullptr) return a->getFriction() * b->getFriction();
    return PhysicMaterial::Combine(ia->friction, ia->frictionCombine, ib->friction, ib->frictionCombine);
}

btScalar CombinedBounciness(const btCollisionObject* a, const btCollisionObject* b) {
    const ObjectInfo* ia = InfoOf(a);
    const ObjectInfo* ib = InfoOf(b);
    if (ia == nullptr || ib == nullptr) return a->getRestitution() * b->getRestitution();
    return PhysicMaterial::Combine(ia->bounciness, ia->bounceCombine, ib->bounciness, ib->bounceCombine);
}

// Either side's exclusion beats either side's inclusion, which beats the matrix. With a on layer 3
// and b on layer 5, bitB is 32: if a excludes 32 the answer is false even when b includes layer 3.
// Only the row of a is read, so the matrix must be symmetric for the order of arguments not to
// matter. Layers must lie in 0 to 31.
bool Collides(const ObjectInfo& a, const ObjectInfo& b, const std::array<std::uint32_t, 32>& matrix) {
    const std::uint32_t bitA = 1u << a.layer, bitB = 1u << b.layer;
    if ((std::uint32_t(a.excludeLayers) & bitB) || (std::uint32_t(b.excludeLayers) & bitA)) return false;
    if ((std::uint32_t(a.includeLayers) & bitB) || (std::uint32_t(b.includeLayers) & bitA)) return true;
    return (matrix[std::size_t(a.layer)] & bitB) != 0;
}

}  // namespace

World& World::Get() {
    // Never freed: components may still be released by static destructors at exit.
    static World& world = *new World();
    return world;
}

World::World() {
    layerMatrix.fill(0xFFFFFFFFu);
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter = std::make_unique<PairFilter>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         configuration.get());
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    // These two callbacks are global to Bullet and outlast the world that Reset replaces, whereas
    // the overlap filter belongs to the pair cache and has to be set again there.
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedBounciness;
    ApplyGravity();
    Engine::AddHook(EngineHook::PhysicsStep, [](float dt) { World::Get().Step(dt); });
    Engine::AddHook(EngineHook::Reset, [](float) { World::Get().Reset(); });
}

void World::Reset() {
    // Every component left the world while Engine::Reset destroyed the objects; a new Bullet
    // world drops what Bullet caches between steps.
    triggers.Clear();
    contacts.Clear();
    bodies.clear();
    colliders.clear();
    wheels.clear();
    joints.clear();
    if (dynamics->getNumCollisionObjects() == 0 && dynamics->getNumConstraints() == 0) {
        // The old world still points at the broadphase that the next line destroys, so it has to
        // go first.
        dynamics.reset();
        broadphase = std::make_unique<btDbvtBroadphase>();
        dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                             configuration.get());
        dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    }
    gravity = {0.0f, -9.81f, 0.0f};
    autoSyncTransforms = false;
    queriesHitTriggers = true;
    scriptModeCount = 0;
    ++scriptModeEpoch;
    paused = false;
    layerMatrix.fill(0xFFFFFFFFu);
    ApplyGravity();
}

// Bullet stores gravity per body and setGravity passes it on only to active ones, so the tracked
// bodies are also told to apply their own settings again.
void World::ApplyGravity() {
    dynamics->setGravity(ToBullet(gravity));
    for (const auto& body : bodies)
        if (Rigidbody* b = body.Get()) b->ApplyKind();
}

void World::RefreshAllFilters() {
    btCollisionObjectArray& objects = dynamics->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) dynamics->refreshBroadphaseProxy(objects[i]);
}

bool World::MayPair(const btCollisionObject* a, const btCollisionObject* b) {
    const ObjectInfo* ia = InfoOf(a);
    const ObjectInfo* ib = InfoOf(b);
    if (ia == nullptr || ib == nullptr) return true;  // objects of a query
    const bool bodyA = static_cast<bool>(ia->body), bodyB = static_cast<bool>(ib->body);
    if (!bodyA && !bodyB) return false;                        // two static colliders never meet
    if (bodyA && bodyB && ia->body == ib->body) return false;  // parts of one body
    // A trigger on either side skips this test, so a kinematic body can set off a static trigger,
    // while a kinematic platform and a static floor form no pair.
    if (!ia->trigger && !ib->trigger && !ia->dynamic && !ib->dynamic) return false;  // kinematic and static
    return Collides(*ia, *ib, Get().layerMatrix);
}

// Removes in constant time by moving the last entry into the gap, so list order is not kept.
// Removing slot 1 of A, B, C puts C at 1 and tells it so. The slot is cleared last because, when
// the entry is itself the last one, the line that informs the moved entry writes the old slot back
// into it.
template <class T>
void World::Remove(std::vector<Ref<T>>& list, int& slot) {
    if (slot < 0 || slot >= int(list.size())) return;
    list[std::size_t(slot)] = list.back();
    if (T* moved = list[std::size_t(slot)].Get()) moved->worldSlot = slot;
    list.pop_back();
    slot = -1;
}

void World::Track(Rigidbody& body) {
    if (body.worldSlot >= 0) return;
    body.worldSlot = int(bodies.size());
    bodies.emplace_back(&body);
}
void World::Untrack(Rigidbody& body) {
    Remove(bodies, body.worldSlot);
}
void World::Track(Collider& collider) {
    if (collider.worldSlot >= 0) return;
    collider.worldSlot = int(colliders.size());
    colliders.emplace_back(&collider);
}
void World::Untrack(Collider& collider) {
    Remove(colliders, collider.worldSlot);
}
void World::Track(WheelCollider& wheel) {
    if (wheel.wheelSlot >= 0) return;
    wheel.wheelSlot = int(wheels.size());
    wheels.emplace_back(&wheel);
}
// A wheel is also a Collider with a worldSlot of its own, so its place in this list is kept in
// wheelSlot, which Remove does not write.
void World::Untrack(WheelCollider& wheel) {
    if (wheel.wheelSlot < 0 || wheel.wheelSlot >= int(wheels.size())) return;
    wheels[std::size_t(wheel.wheelSlot)] = wheels.back();
    if (WheelCollider* moved = wheels[std::size_t(wheel.wheelSlot)].Get()) moved->wheelSlot = wheel.wheelSlot;
    wheels.pop_back();
    wheel.wheelSlot = -1;
}
void World::Track(Joint& joint) {
    if (joint.worldSlot >= 0) return;
    joint.worldSlot = int(joints.size());
    joints.emplace_back(&joint);
}
void World::Untrack(Joint& joint) {
    Remove(joints, joint.worldSlot);
}

void World::SyncTransforms() {
    for (const auto& ref : bodies)
        if (Rigidbody* body = ref.Get()) body->SyncPose(false, 0.0f);
    for (const auto& ref : colliders)
        if (Collider* collider = ref.Get()) collider->SyncOwnPose();
    // Queries search by bounding box, so the boxes must follow the new poses or moved objects
    // would be missed.
    dynamics->updateAabbs();
}

void World::PrepareQuery() {
    // As before a step: a moved centre of mass only shifts the compound's children (the shape
    // stays where it is in the world); a whole rebuild is for changed colliders.
    for (const auto& ref : bodies) {
        Rigidbody* body = ref.Get();
        if (body == nullptr) continue;
        if (body->shapeDirty)
            body->RebuildShape();
        else if (body->comDirty)
            body->MoveComFrame();
    }
    if (autoSyncTransforms) SyncTransforms();
}

void World::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(dt > 0.0f)) return;
    if (scriptModeCount > 0) {
        paused = true;
        return;
    }
    const bool resuming = paused;
    paused = false;
    for (const auto& ref : bodies)
        if (Rigidbody* body = ref.Get()) body->PrepareStep(dt, resuming);
    for (const auto& ref : colliders)
        if (Collider* collider = ref.Get()) collider->SyncOwnPose();
    for (const auto& ref : joints)
        if (Joint* joint = ref.Get()) joint->PrepareStep();
    // Resetting and counting need separate loops: a body with four wheels is reached four times,
    // and a single loop would end at 1 instead of 4. The count must be complete before the first
    // wheel steps.
    for (const auto& ref : wheels)
        if (WheelCollider* wheel = ref.Get())
            if (Rigidbody* body = wheel->attachedRigidbody().Get()) body->wheelsThisStep = 0;
    for (const auto& ref : wheels)
        if (WheelCollider* wheel = ref.Get())
            if (Rigidbody* body = wheel->attachedRigidbody().Get()) ++body->wheelsThisStep;
    for (const auto& ref : wheels)
        if (WheelCollider* wheel = ref.Get()) wheel->Step(dt);
    // Zero substeps makes Bullet advance by exactly dt in one step, without saving up time or
    // interpolating poses.
    dynamics->stepSimulation(dt, 0, dt);
    for (const auto& ref : bodies)
        if (Rigidbody* body = ref.Get()) body->AfterStep();
    for (const auto& ref : wheels)
        if (WheelCollider* wheel = ref.Get()) wheel->AfterStep();
    // Listeners of a break may destroy anything: walk a copy.
    const std::vector<Ref<Joint>> stepped = joints;
    for (const auto& ref : stepped)
        if (Joint* joint = ref.Get()) joint->CheckBreak();
    CollectPairs();
    DispatchPairs();
}

// An object with a collider of its own ignores the child index; for a body's compound shape the
// index picks the child. Objects without info give an empty reference.
Ref<Collider> World::LeafCollider(const btCollisionObject* object, int childIndex) {
    const ObjectInfo* info = InfoOf(object);
    if (info == nullptr) return {};
    if (info->collider) return info->collider;
    if (Rigidbody* body = info->body.Get()) return body->ChildCollider(childIndex);
    return {};
}

}  // namespace Physics
