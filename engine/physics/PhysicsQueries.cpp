// Ray, sphere and overlap queries and the penetration of two colliders.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Physics {
namespace {

// Casts longer than this are cut: Bullet's broadphase works in floats.
constexpr float MaxCastDistance = 1.0e6f;

// Decides which colliders a query may report, by layer and trigger state. It is applied twice: to
// whole objects before the exact test, and to the single collider behind each result.
struct Filter {
    std::int32_t mask;
    bool triggers;

    // Broadphase test: plain objects are tested here, a body's compound per child below.
    bool MayTest(const btCollisionObject* object) const {
        const ObjectInfo* info = InfoOf(object);
        if (info == nullptr) return false;
        if (info->collider) return Accepts(info->collider);
        // The children of a compound can differ in layer and trigger state, so the object as a
        // whole cannot be refused here; the result callbacks ask Accepts for each child.
        return true;
    }
    bool Accepts(const Ref<Collider>& collider) const {
        const Collider* c = collider.Get();
        // The handle may outlive its collider, and the layer comes from the owner, so both must
        // exist.
        if (c == nullptr || c->Owner() == nullptr) return false;
        if (c->isTrigger() && !triggers) return false;
        // The unsigned cast makes the shift fill with zeros. With DefaultRaycastLayers bit 2 is
        // clear, so layer 2 gives 0 and layer 3 gives 1.
        return (std::uint32_t(mask) >> c->Owner()->layer()) & 1u;
    }
};

// UseGlobal is resolved once here, so one query applies the same trigger rule to all its results.
Filter MakeFilter(std::int32_t mask, QueryTriggerInteraction interaction) {
    const bool triggers =
        interaction == QueryTriggerInteraction::Collide ||
        (interaction == QueryTriggerInteraction::UseGlobal && World::Get().queriesHitTriggers);
    return {mask, triggers};
}

// For a child of a compound, Bullet reports part -1 and puts the child's number in
// m_triangleIndex. With any other part the field is a real triangle number and must not be used as
// a child index, so 0 is returned, as it is for a shape without info.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info != nullptr && info->m_shapePart == -1 ? info->m_triangleIndex : 0;
}

// Dereferences the handle, so callers must have passed the collider through Filter::Accepts first.
RaycastHit MakeHit(const Ref<Collider>& collider, Vector3 point, Vector3 normal, float distance) {
    RaycastHit hit;
    hit.collider = collider;
    hit.rigidbody = collider->attachedRigidbody();
    hit.point = point;
    hit.normal = normal.Normalized();
    hit.distance = distance;
    return hit;
}

// Collects the hits of one ray, either just the nearest or the nearest of each collider. Bullet
// calls addSingleResult in no promised order of distance.
struct RayHits : btCollisionWorld::RayResultCallback {
    Filter filter;
    bool closestOnly;
    btVector3 from, to;
    std::vector<std::pair<float, RaycastHit>> hits;  // fraction, hit

    RayHits(Filter filter, bool closestOnly, btVector3 from, btVector3 to)
        : filter(filter), closestOnly(closestOnly), from(from), to(to) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayTest(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const Ref<Collider> collider =
            World::LeafCollider(result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
        // Returning the unchanged fraction lets the ray go on, so a refused collider does not hide
        // those behind it.
        if (!filter.Accepts(collider)) return m_closestHitFraction;
        // A local normal is turned by the object's rotation only; its position must not affect a
        // direction.
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // The fraction runs from 0 at the start of the ray to 1 at its end: on a ray 50 long, 0.4
        // gives a distance of 20.
        const float fraction = result.m_hitFraction;
        const btVector3 point = from.lerp(to, fraction);
        const RaycastHit hit =
            MakeHit(collider, FromBullet(point), FromBullet(normal), (to - from).length() * fraction);
        m_collisionObject = result.m_collisionObject;
        if (closestOnly) {
            // Lowering m_closestHitFraction makes Bullet skip anything farther, so each later
            // result is nearer and may replace the stored one.
            hits.assign(1, {fraction, hit});
            m_closestHitFraction = fraction;
            return fraction;
        }
        // A collider can be hit more than once, for example on several triangles of a mesh. Its
        // nearest hit is kept: 0.6 followed by 0.3 leaves 0.3.
        const auto same = std::find_if(hits.begin(), hits.end(),
                                       [&](const auto& h) { return h.second.collider == collider; });
        if (same == hits.end())
            hits.emplace_back(fraction, hit);
        else if (fraction < same->first)
            *same = {fraction, hit};
        // This stays at its starting value, so Bullet keeps reporting the colliders behind a hit.
        return m_closestHitFraction;
    }
};

// Adds the hits to out, nearest first. The result tells whether out holds anything, so callers
// must pass an empty vector.
bool CastRay(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t mask,
             QueryTriggerInteraction interaction, bool closestOnly, std::vector<RaycastHit>& out) {
    const float length = direction.Magnitude();
    // The negated comparison also refuses a NaN distance. A direction of almost no length is
    // refused because it is divided by its length below. An infinite maxDistance passes and is cut
    // to MaxCastDistance.
    if (!std::isfinite(length) || length < 1e-12f || !(maxDistance >= 0.0f) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    World& world = World::Get();
    world.PrepareQuery();
    const btVector3 from = ToBullet(origin);
    // The direction's length does not affect the reach: (0, 0, 2) with maxDistance 10 is divided
    // by 2 and ends 10 units along z.
    const btVector3 to = ToBullet(origin + direction / length * std::min(maxDistance, MaxCastDistance));
    RayHits hits(MakeFilter(mask, interaction), closestOnly, from, to);
    world.Dynamics().rayTest(from, to, hits);
    std::sort(hits.hits.begin(), hits.hits.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& h : hits.hits) out.push_back(std::move(h.second));
    return !out.empty();
}

// Keeps the nearest hit of a swept shape. The length is that of the whole sweep and turns a hit
// fraction into a distance.
struct SweepHit : btCollisionWorld::ConvexResultCallback {
    Filter filter;
    float length;
    bool found = false;
    RaycastHit hit;

    SweepHit(Filter filter, float length) : filter(filter), length(length) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayTest(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const Ref<Collider> collider =
            World::LeafCollider(result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
        // A collider the sphere already overlaps at the start is not a hit.
        if (!filter.Accepts(collider) || result.m_hitFraction <= 0.0f) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Despite its name, m_hitPointLocal is in world space for a convex sweep, so it needs no
        // transform. The distance is how far the sphere's centre has travelled, not how far the
        // origin is from the hit point.
        hit = MakeHit(collider, FromBullet(result.m_hitPointLocal), FromBullet(normal),
                      length * result.m_hitFraction);
        found = true;
        // Shortens the rest of the sweep, so a later result can only replace this one by being
        // nearer.
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }
};

// Gathers the colliders that touch the probe object, each once however many contact points it has.
struct OverlapHits : btCollisionWorld::ContactResultCallback {
    Filter filter;
    const btCollisionObject* probe;
    std::vector<Ref<Collider>> found;

    OverlapHits(Filter filter, const btCollisionObject* probe) : filter(filter), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayTest(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Bullet also reports points of shapes that are close but apart, with a positive distance.
        // Gaps up to 0.0001 still count as touching.
        if (point.getDistance() > 1e-4f) return 0;
        // Bullet may pass the pair in either order, so the probe is looked up by address, and the
        // object and child index are then both taken from the other side.
        const bool probeFirst = wrap0->getCollisionObject() == probe;
        const Ref<Collider> collider =
            World::LeafCollider(probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject(),
                                probeFirst ? index1 : index0);
        if (filter.Accepts(collider) && std::find(found.begin(), found.end(), collider) == found.end())
            found.push_back(collider);
        // Contact tests make no use of the returned value, and the search goes on through the
        // remaining contacts.
        return 0;
    }
};

// The probe is a temporary object that is not added to the world, so it leaves no trace there. It
// only points to the shape, which must live until the test ends.
std::vector<Ref<Collider>> Overlap(btConvexShape& shape, const btTransform& pose, std::int32_t mask,
                                   QueryTriggerInteraction interaction) {
    World& world = World::Get();
    world.PrepareQuery();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapHits hits(MakeFilter(mask, interaction), &probe);
    world.Dynamics().contactTest(&probe, hits);
    return hits.found;
}

}  // namespace

Ref<Transform> RaycastHit::transform() const {
    const Collider* c = collider.Get();
    return c != nullptr ? c->transform() : Ref<Transform>();
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::int32_t layerMask,
             QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // On a miss the caller's hit keeps its previous content.
    if (!CastRay(origin, direction, maxDistance, layerMask, triggers, true, hits)) return false;
    hit = hits.front();
    return true;
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask,
             QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    return CastRay(origin, direction, maxDistance, layerMask, triggers, true, hits);
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                   std::int32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // The result can be ignored, as a refused or empty cast leaves hits empty.
    CastRay(origin, direction, maxDistance, layerMask, triggers, false, hits);
    return hits;
}

bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                std::int32_t layerMask, QueryTriggerInteraction triggers) {
    const float length = direction.Magnitude();
    // The negated tests refuse NaN as well. The radius must be above zero here, while
    // OverlapSphere also takes zero.
    if (!std::isfinite(length) || length < 1e-12f || !(maxDistance >= 0.0f) || !(radius > 0.0f) ||
        radius > 1e5f)
        return false;
    World& world = World::Get();
    world.PrepareQuery();
    const float distance = std::min(maxDistance, MaxCastDistance);
    btSphereShape sphere(radius);
    // Both ends have the identity rotation, since turning a sphere does not change what it hits.
    const btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBullet(origin + direction / length * distance));
    // Takes the distance after the cut, because the fractions refer to the sweep actually made:
    // 0.5 of a sweep cut to 1000000 is 500000.
    SweepHit sweep(MakeFilter(layerMask, triggers), distance);
    world.Dynamics().convexSweepTest(&sphere, from, to, sweep);
    if (!sweep.found) return false;
    hit = sweep.hit;
    return true;
}

std::vector<Ref<Collider>> OverlapSphere(Vector3 center, float radius, std::int32_t layerMask,
                                         QueryTriggerInteraction triggers) {
    if (!(radius >= 0.0f) || radius > 1e5f) return {};
    btSphereShape sphere(radius);
    return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBullet(center)), layerMask, triggers);
}

std::vector<Ref<Collider>> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                      std::int32_t layerMask, QueryTriggerInteraction triggers) {
    // A zero extent is allowed and gives a flat box; a negative, NaN or too large one gives an
    // empty result.
    for (const float e : {halfExtents.x, halfExtents.y, halfExtents.z})
        if (!(e >= 0.0f) || e > 1e5f) return {};
    btBoxShape box(ToBullet(halfExtents));
    // The collision margin is dropped so that the box is tested at its exact half extents.
    box.setMargin(0.0f);
    return Overlap(box, ToBullet(center, orientation.Normalized()), layerMask, triggers);
}

namespace {
// Finds the contact point with the deepest overlap between two objects. Bullet gives overlap as a
// negative distance, so deeper means smaller.
struct DeepestPoint : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* first;
    float distance = 0.0f;
    btVector3 normal{0, 0, 0};
    bool found = false;

    explicit DeepestPoint(const btCollisionObject* first) : first(first) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Starting from 0, only real overlap counts, and shapes that just touch are not reported.
        // Distances of -0.02, -0.05 and -0.03 leave -0.05.
        if (point.getDistance() >= distance) return 0;
        distance = point.getDistance();
        // The normal points from the second object towards the first.
        normal = wrap0->getCollisionObject() == first ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        found = true;
        return 0;
    }
};
}  // namespace

bool ComputePenetration(Ref<Collider> colliderA, Vector3 positionA, Quaternion rotationA,
                        Ref<Collider> colliderB, Vector3 positionB, Quaternion rotationB, Vector3& direction,
                        float& distance) {
    // Both outputs are cleared first, so each return of false leaves a zero direction and
    // distance.
    direction = {};
    distance = 0.0f;
    Collider* a = colliderA.Get();
    Collider* b = colliderB.Get();
    if (a == nullptr || b == nullptr) return false;
    btCollisionShape* shapeA = a->Leaf();
    btCollisionShape* shapeB = b->Leaf();
    if (shapeA == nullptr || shapeB == nullptr) return false;
    const Quaternion qa = rotationA.Normalized(), qb = rotationB.Normalized();
    // Temporary objects carry the given poses, so the colliders' own objects in the world do not
    // move. They borrow the leaf shapes and do not free them.
    btCollisionObject objectA, objectB;
    objectA.setCollisionShape(shapeA);
    objectB.setCollisionShape(shapeB);
    // The shape's centre is offset from the transform, so it is scaled, then rotated, then added
    // to the position. A centre of (0, 1, 0) at scale 2 without rotation lies 2 above positionA.
    // The scale comes from the collider's current transform, as the arguments give none.
    objectA.setWorldTransform(
        ToBullet(positionA + qa * Vector3::Scale(a->ShapeCenter(), a->transform()->lossyScale()), qa));
    objectB.setWorldTransform(
        ToBullet(positionB + qb * Vector3::Scale(b->ShapeCenter(), b->transform()->lossyScale()), qb));
    DeepestPoint deepest(&objectA);
    // The poses come from the arguments, so PrepareQuery is not called as it is in the other
    // queries.
    World::Get().Dynamics().contactPairTest(&objectA, &objectB, deepest);
    // A normal of almost no length gives no direction to move in and could not be normalised.
    if (!deepest.found || deepest.normal.length2() < 1e-12f) return false;
    direction = FromBullet(deepest.normal.normalized());
    // The sign is turned so the caller gets a positive length: -0.05 becomes a move of 0.05 along
    // direction.
    distance = -deepest.distance;
    return true;
}

}  // namespace Physics
