/*
 * Connects a collider to Bullet in one of two ways: a solid collider at or below a body in the
 * world becomes part of that body, while a trigger or a collider without a body gets a static
 * collision object of its own. Bind picks the way and Unbind undoes either. Leaf builds the shape
 * lazily and parks replaced shapes in `retired`, since a Bullet object may still point at them.
 * Setters pass changes on to the own object or to the body, and SyncOwnPose makes an own object
 * follow its transform.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Physics {
namespace {
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// The position limit is squared, so points less than 1e-6 apart count as equal. The absolute dot
// product treats q and -q as equal, because both describe the same rotation.
bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
    return (p - p2).SqrMagnitude() < 1e-12f && std::fabs(Quaternion::Dot(q, q2)) > 1.0f - 1e-7f;
}
}  // namespace

Collider::Collider() {
    SetFrameSteps(FrameSteps::None);
}

Collider::~Collider() = default;

void Collider::OnEnable() {
    World::Get();
    Bind();
}

void Collider::OnDisable() {
    Unbind();
}

const btCollisionObject* Collider::OwnObject() const {
    return own ? own->Get() : nullptr;
}

bool Collider::InWorld() const {
    return attachedToBody || (own && own->InWorld());
}

// Walks from the collider's own transform up to the root and takes the first body that is in the
// world; a body that is not is passed over, so one further up can be found instead.
Ref<Rigidbody> Collider::FindBody() const {
    const GameObject* object = Owner();
    for (const Transform* t = object != nullptr ? object->TransformPtr() : nullptr; t != nullptr;
         t = t->parent().Get()) {
        if (Ref<Rigidbody> found = t->GetComponent<Rigidbody>(); found && found->InWorld()) return found;
    }
    return {};
}

// A second call while bound does nothing. `body` is set before the shape check, so a collider
// without a shape still reports the body it rides on.
void Collider::Bind() {
    if (!isActiveAndEnabled() || InWorld()) return;
    body = FindBody();
    if (!HasShape()) return;
    // CF_NO_CONTACT_RESPONSE applies to a whole collision object, so a trigger cannot share the
    // body's; it falls through and gets its own object even when a body was found.
    if (body && !trigger) {
        body->Attach(*this);
        attachedToBody = true;
        return;
    }
    btCollisionShape* shape = Leaf();
    if (shape == nullptr) return;  // a mesh collider without a usable mesh
    own = std::make_unique<WorldObject>();
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    int flags = object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    own->Reset(std::move(object));
    retired.clear();
    own->info.collider = Ref<Collider>(this);
    own->info.body = body;
    own->info.trigger = trigger;
    ApplyMaterialInfo();
    ApplyFilterInfo();
    Vector3 position;
    Quaternion rotation;
    WorldPose(position, rotation);
    own->Get()->setWorldTransform(ToBullet(position, rotation));
    // These hold the transform's pose without the centre offset, because that is what SyncOwnPose
    // compares. A changed centre arrives through ShapeChanged instead.
    syncedPosition = transform()->position();
    syncedRotation = transform()->rotation();
    own->AddToWorld();
    // Triggers and riders must stay awake so a resting body inside still reports.
    own->Get()->forceActivationState(trigger || body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    World::Get().Track(*this);
}

// Also handles a collider that was never bound, where only the body reference has to go.
void Collider::Unbind() {
    if (!InWorld() && !own) {
        body.Reset();
        return;
    }
    World& world = World::Get();
    // Kept because `body` is reset before ForgetPairs needs it.
    const Ref<Rigidbody> formerBody = body;
    if (attachedToBody) {
        // Cleared before Detach, so InWorld already answers false while the body lets go of this
        // collider.
        attachedToBody = false;
        if (Rigidbody* b = body.Get()) b->Detach(*this);
    }
    if (own) {
        world.Untrack(*this);
        own.reset();
    }
    body.Reset();
    retired.clear();  // no Bullet object holds this collider's shapes any more
    world.ForgetPairs(*this, formerBody.Get());
}

void Collider::Rebind() {
    Unbind();
    Bind();
}

void Collider::ShapeChanged() {
    leafDirty = true;
    if (attachedToBody) {
        if (Rigidbody* b = body.Get()) b->MarkShapeDirty();
    } else if (own) {
        // This drops `own` when there is no shape any more, hence the check that follows.
        ReplaceOwnShape();
        if (own) PlaceOwn();  // the centre is part of the object's pose
    } else if (isActiveAndEnabled()) {
        Bind();  // a shape that was missing may exist now
    }
}

void Collider::ReplaceOwnShape() {
    // Out of the world while the shape changes, so no pair keeps a stale algorithm for it.
    const bool wasIn = own->InWorld();
    // Restored after re-adding, so a trigger or rider stays exempt from sleeping and a plain
    // static collider stays asleep.
    const int state = own->Get()->getActivationState();
    own->RemoveFromWorld();
    btCollisionShape* shape = Leaf();
    if (shape == nullptr) {  // the mesh went away or grew past the cap
        World::Get().Untrack(*this);
        own.reset();
        retired.clear();
        return;
    }
    own->Get()->setCollisionShape(shape);
    // Old shapes may be freed only now that the object points at the new one.
    retired.clear();
    if (!wasIn) return;
    own->AddToWorld();
    own->Get()->forceActivationState(state);
}

// The scale is made absolute, so (-2, 1, 1) and (2, 1, 1) share one shape without a rebuild. A
// null result from MakeShape is not remembered: the next call tries again.
btCollisionShape* Collider::Leaf() {
    const Vector3 scale = Abs(transform()->lossyScale());
    if (!leaf || leafDirty || scale != leafScale) {
        if (leaf) retired.push_back(std::move(leaf));
        leaf = MakeShape(scale);
        leafScale = scale;
        leafDirty = false;
        // The body rebuilds around the new shape at its next step or query.
        if (attachedToBody)
            if (Rigidbody* b = body.Get()) b->MarkShapeDirty();
    }
    return leaf.get();
}

// The offset uses the signed scale, unlike the shape: a centre of (0, 1, 0) at scale 2 lies 2
// units along the rotated up axis, and at scale -2 it lies 2 units the other way.
void Collider::WorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = *Owner()->TransformPtr();
    rotation = t.rotation();
    position = t.position() + rotation * Vector3::Scale(ShapeCenter(), t.lossyScale());
}

bool Collider::SyncOwnPose() {
    if (!own || !own->Get()) return false;
    const Transform& t = *Owner()->TransformPtr();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    // A new layer alone refreshes the filter but does not count as movement, so the result can
    // still be false.
    if (own->info.layer != Owner()->layer()) {
        ApplyFilterInfo();
        own->RefreshFilter();
    }
    // A new scale, or a shape rebuilt by a query since, replaces the one the object holds.
    const bool reshaped = Abs(t.lossyScale()) != leafScale || own->Get()->getCollisionShape() != leaf.get();
    if (!reshaped && SamePose(position, rotation, syncedPosition, syncedRotation)) return false;
    if (reshaped) ReplaceOwnShape();
    syncedPosition = position;
    syncedRotation = rotation;
    PlaceOwn();
    World::Get().WakeTouching(*this);
    return true;
}

void Collider::PlaceOwn() {
    Vector3 p;
    Quaternion q;
    WorldPose(p, q);
    own->Get()->setWorldTransform(ToBullet(p, q));
    // Refreshes the broadphase box at once, so queries made before the next step find the object
    // at its new pose.
    if (own->InWorld()) World::Get().Dynamics().updateSingleAabb(own->Get());
}

// The collider's own copy wins over the shared material, and a default material stands in when
// both are missing. Setters may call this freely, as it returns early without an own object.
void Collider::ApplyMaterialInfo() {
    if (!own) return;
    const PhysicMaterial* m = instance ? instance.Get() : shared.Get();
    const PhysicMaterial defaults;
    if (m == nullptr) m = &defaults;
    own->info.friction = m->dynamicFriction();
    own->info.bounciness = m->bounciness();
    own->info.frictionCombine = m->frictionCombine();
    own->info.bounceCombine = m->bounceCombine();
}

// The masks of collider and body are joined bit by bit: a collider that includes layer 3 (8) on a
// body that includes layer 5 (32) ends up with 40.
void Collider::ApplyFilterInfo() {
    if (!own) return;
    own->info.layer = Owner()->layer();
    own->info.includeLayers = include | (body ? std::int32_t(body->includeLayers()) : 0);
    own->info.excludeLayers = exclude | (body ? std::int32_t(body->excludeLayers()) : 0);
    own->info.dynamic = false;
}

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    // The trigger flag decides between joining the body and having an own object, so the binding
    // is redone from the start.
    if (InWorld()) Rebind();
}

void Collider::SetSharedMaterial(Ref<PhysicMaterial> value) {
    shared = value;
    // Without this the old copy would keep winning over the new shared material.
    instance.Reset();
    ApplyMaterialInfo();
    if (attachedToBody)
        if (Rigidbody* b = body.Get()) b->MarkShapeDirty();
}

Ref<PhysicMaterial> Collider::material() {
    if (instance) return instance;
    const PhysicMaterial* source = shared.Get();
    instance = PhysicMaterial::Create((source != nullptr ? source->name() : std::string()) + " (Instance)");
    if (source != nullptr) {
        instance->SetDynamicFriction(source->dynamicFriction());
        instance->SetStaticFriction(source->staticFriction());
        instance->SetBounciness(source->bounciness());
        instance->SetFrictionCombine(source->frictionCombine());
        instance->SetBounceCombine(source->bounceCombine());
    }
    // From here on sharedMaterial() returns the copy too, and edits to it leave the source
    // material alone.
    shared = instance;
    return instance;
}

void Collider::SetIncludeLayers(LayerMask value) {
    include = value;
    ApplyFilterInfo();
    if (own) own->RefreshFilter();
    if (attachedToBody)
        if (Rigidbody* b = body.Get()) b->ApplyFilterInfo();
}

void Collider::SetExcludeLayers(LayerMask value) {
    exclude = value;
    ApplyFilterInfo();
    if (own) own->RefreshFilter();
    if (attachedToBody)
        if (Rigidbody* b = body.Get()) b->ApplyFilterInfo();
}

// Outside the world this gives a zero-sized box at the transform's position. Inside, it may
// rebuild the leaf although it is const, and that also marks an attached body's shape dirty.
Bounds Collider::bounds() const {
    // The shape is a cache of the collider's values at the transform's scale: bring it up to date.
    btCollisionShape* current = InWorld() ? const_cast<Collider*>(this)->Leaf() : nullptr;
    if (current == nullptr) return Bounds(transform()->position(), Vector3{});
    Vector3 position;
    Quaternion rotation;
    WorldPose(position, rotation);
    btVector3 min, max;
    current->getAabb(ToBullet(position, rotation), min, max);
    Bounds box;
    box.SetMinMax(FromBullet(min), FromBullet(max));
    return box;
}

// Measures with GJK between the leaf and a sphere of radius zero at `position`. A shape that is
// not convex fails the cast, and the position comes back unchanged.
Vector3 Collider::ClosestPoint(Vector3 position) const {
    const auto* convex = dynamic_cast<const btConvexShape*>(leaf.get());
    if (!InWorld() || convex == nullptr) return position;
    Vector3 p;
    Quaternion q;
    WorldPose(p, q);
    btSphereShape point(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(convex, &point, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ToBullet(p, q);
    input.m_transformB = btTransform(btQuaternion::getIdentity(), ToBullet(position));
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    // For a position at x = 3 and a surface at x = 1, the distance is 2 and the normal points to
    // -x, so the result is 3 - 2 = 1.
    if (!result.m_hasResult || result.m_distance <= 0.0f) return position;  // inside
    // The collector reports the point on B; the point on A lies back along the normal.
    return FromBullet(result.m_pointInWorld + result.m_normalOnBInWorld * result.m_distance);
}

void Collider::Reflect(TypeBuilder<Collider>& type) {
    type.Base<Behaviour>()
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger, Allow::ModsAndNetwork)
        .Property("sharedMaterial", &Collider::sharedMaterial, &Collider::SetSharedMaterial, Allow::Mods)
        .Property("includeLayers", &Collider::includeLayers, &Collider::SetIncludeLayers,
                  Allow::ModsAndNetwork)
        .Property("excludeLayers", &Collider::excludeLayers, &Collider::SetExcludeLayers,
                  Allow::ModsAndNetwork);
}

}  // namespace Physics
