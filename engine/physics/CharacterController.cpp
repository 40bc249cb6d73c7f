/*
 * Moves an upright capsule through the physics world by sweeping it and placing the transform
 * where the sweeps end. Move lifts the capsule, slides it across, lowers it and then looks for
 * ground; Slide and GroundBelow both rely on Sweep, which asks Bullet for the nearest solid hit.
 * The grounded state is carried from one Move to the next, because a character that stood on
 * ground is allowed a longer reach down to it.
 */
#include "engine/physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Limits.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Physics {
namespace {

// Bounds the work in corners, where each slide can run into another surface; motion left after the
// last pass is dropped.
constexpr int SlideIterations = 4;

// The first solid collider the capsule meets, other than itself.
struct CapsuleSweep : btCollisionWorld::ClosestConvexResultCallback {
    Ref<Collider> self;
    std::uint32_t layers;

    CapsuleSweep(const btVector3& from, const btVector3& to, Ref<Collider> self, std::uint32_t layers)
        : ClosestConvexResultCallback(from, to), self(self), layers(layers) {}
    // Replaces Bullet's own group and mask test. An object on layer 3 is met only if bit 3 of
    // layers is set, and objects without ObjectInfo are ignored.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return info != nullptr && !info->trigger && info->collider != self &&
               ((layers >> info->layer) & 1u) != 0;
    }
};

std::uint8_t Bits(CollisionFlags f) {
    return std::uint8_t(f);
}

}  // namespace

// The capsule stands along Y, so only the X and Z scales widen it. The height is raised to at
// least twice the radius, which keeps the straight part from going negative.
std::unique_ptr<btCollisionShape> CharacterController::MakeShape(Vector3 scale) const {
    const float r = radiusValue * std::max(scale.x, scale.z);
    const float h = std::max(heightValue * scale.y, 2.0f * r);
    return std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
}

float CharacterController::Volume(Vector3 scale) const {
    const float r = radiusValue * std::max(scale.x, scale.z);
    return Mathf::PI * r * r * std::max(heightValue * scale.y, 2.0f * r);
}

float CharacterController::Sweep(Vector3 from, Vector3 motion, Vector3& normal, bool& hit) const {
    Vector3 point;
    float raw = 0.0f;
    return Sweep(from, motion, normal, hit, point, raw);
}

// Returns how far the capsule may travel, less the skin, while raw keeps the distance to the
// contact itself. With motion 2, a hit at fraction 0.5 and skin 0.1, raw is 1 and the result 0.9.
// The normal and point are written only on a hit, so callers must test hit first.
float CharacterController::Sweep(Vector3 from, Vector3 motion, Vector3& normal, bool& hit, Vector3& point,
                                 float& raw) const {
    hit = false;
    const float length = motion.Magnitude();
    // Too short to have a usable direction: reports no hit and leaves raw as the caller set it.
    if (length < 1e-6f) return 0.0f;
    const Vector3 scale = transform()->lossyScale();
    // Absolute scales keep a mirrored object's capsule valid, and the minimum radius keeps it from
    // vanishing at scale zero.
    const float r = std::max(0.01f, radiusValue * std::max(std::fabs(scale.x), std::fabs(scale.z)));
    const float h = std::max(heightValue * std::fabs(scale.y), 2.0f * r);
    btCapsuleShape capsule(r, h - 2.0f * r);
    const Vector3 c = from + Vector3::Scale(centerValue, scale);
    const btTransform start(btQuaternion::getIdentity(), ToBullet(c));
    const btTransform end(btQuaternion::getIdentity(), ToBullet(c + motion));
    // The owner's row of the layer matrix says which layers it meets; the collider's excluded
    // layers are then taken out.
    const int layer = Owner()->layer();
    CapsuleSweep sweep(
        start.getOrigin(), end.getOrigin(), Ref<Collider>(const_cast<CharacterController*>(this)),
        World::Get().layerMatrix[std::size_t(layer)] & ~std::uint32_t(std::int32_t(excludeLayers())));
    World::Get().Dynamics().convexSweepTest(&capsule, start, end, sweep);
    raw = length;
    if (!sweep.hasHit()) return length;
    hit = true;
    normal = FromBullet(sweep.m_hitNormalWorld).Normalized();
    point = FromBullet(sweep.m_hitPointWorld);
    raw = sweep.m_closestHitFraction * length;
    // Stop short by the skin so the next sweep does not start touching.
    return std::max(0.0f, sweep.m_closestHitFraction * length - skin);
}

// With walls set, used for the horizontal part, every hit counts as touched. Without it, used for
// the descent, a surface within the slope limit ends the motion as a landing, and only steeper
// ones count as touched and deflect it.
Vector3 CharacterController::Slide(Vector3 from, Vector3 motion, bool walls, bool& touched) const {
    Vector3 position = from;
    Vector3 remaining = motion;
    // The threshold keeps the length above 1e-5, so the divisions below are sound and Sweep does
    // not take the motion as too short.
    for (int i = 0; i < SlideIterations && remaining.SqrMagnitude() > 1e-10f; ++i) {
        Vector3 normal;
        bool hit = false;
        const float free = Sweep(position, remaining, normal, hit);
        const float length = remaining.Magnitude();
        position = position + remaining / length * free;
        if (!hit) break;
        touched = touched || walls || Vector3::Angle(normal, Vector3::up) > slope;
        if (!walls && Vector3::Angle(normal, Vector3::up) <= slope) break;  // landed
        // Walls are walls: their normal slides the motion sideways, never up them.
        Vector3 plane = normal;
        // Slopes within the limit keep their full normal, so horizontal motion turns upward along
        // a walkable ramp.
        if (walls && Vector3::Angle(normal, Vector3::up) > slope) plane.y = 0.0f;
        // Flattening a normal that points straight down leaves nothing to slide along, so the
        // motion ends there.
        if (plane.SqrMagnitude() < 1e-8f) break;
        plane = plane.Normalized();
        const Vector3 left = remaining / length * (length - free);
        // Removes the part that pushes into the surface: (1, 0, 0) left against normal (-0.707, 0,
        // 0.707) becomes (0.5, 0, 0.5).
        remaining = left - plane * Vector3::Dot(left, plane);
    }
    return position;
}

// On success, free is the signed distance to move down so that the capsule rests one skin above
// the ground. With raw 0.05 and skin 0.08 it is -0.03, a lift of 0.03. Without a hit it is just
// the swept distance.
bool CharacterController::GroundBelow(Vector3 from, float distance, float& free) const {
    Vector3 normal, point;
    bool hit = false;
    float raw = 0.0f;
    free = Sweep(from, Vector3::down * distance, normal, hit, point, raw);
    if (!hit) return false;
    free = raw - skin;  // negative when closer than the skin: the caller lifts it back
    // The extra hundredth of a degree keeps rounding from rejecting ground exactly at the limit.
    if (Vector3::Angle(normal, Vector3::up) <= slope + 0.01f) return true;
    // The rim of the capsule on the edge of a step: what counts is the surface under the edge.
    return Vector3::Angle(SurfaceBelow(point), Vector3::up) <= slope + 0.01f;
}

Vector3 CharacterController::SurfaceBelow(Vector3 point) const {
    // A short ray just past the edge, away from the capsule's axis, down onto the surface there.
    const Vector3 axis = transform()->position() + Vector3::Scale(centerValue, transform()->lossyScale());
    Vector3 outward{point.x - axis.x, 0.0f, point.z - axis.z};
    // A contact straight under the axis has no outward direction; the ray then goes down through
    // the point itself.
    outward = outward.SqrMagnitude() > 1e-10f ? outward.Normalized() : Vector3{};
    const btVector3 from = ToBullet(point + outward * 0.02f + Vector3::up * 0.05f);
    const btVector3 to = ToBullet(point + outward * 0.02f + Vector3::down * 0.05f);
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        Ref<Collider> self;
        Ray(const btVector3& a, const btVector3& b, Ref<Collider> self)
            : ClosestRayResultCallback(a, b), self(self) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const ObjectInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return info != nullptr && !info->trigger && info->collider != self;
        }
    } ray(from, to, Ref<Collider>(const_cast<CharacterController*>(this)));
    World::Get().Dynamics().rayTest(from, to, ray);
    // A miss returns a horizontal normal, 90 degrees from up, so an edge with nothing under it
    // fails any slope limit clearly below that.
    return ray.hasHit() ? FromBullet(ray.m_hitNormalWorld).Normalized() : Vector3::forward;
}

// Returns which sides were touched and keeps the same flags. A refused motion or an inactive
// controller gives None and leaves the position and grounded state alone.
CollisionFlags CharacterController::Move(Vector3 motion) {
    flags = CollisionFlags::None;
    if (!Limits::Finite(motion, Limits::MaxLength, "CharacterController.Move")) return flags;
    if (!isActiveAndEnabled()) return flags;
    World::Get().PrepareQuery();
    Transform& t = *Owner()->TransformPtr();
    const Vector3 start = t.position();
    const Vector3 horizontal{motion.x, 0.0f, motion.z};
    const float vertical = motion.y;
    std::uint8_t touched = 0;
    // Saved now because the first ground probe below overwrites grounded.
    const bool wasGrounded = grounded;

    // Up by the step offset (and any upward motion), across, then down again to the ground.
    Vector3 normal;
    bool hit = false;
    // The step offset is added only when there is horizontal motion, so a character standing still
    // is not lifted and lowered again.
    const float rise = (horizontal.SqrMagnitude() > 0.0f ? step : 0.0f) + std::max(0.0f, vertical);
    const float raised = Sweep(start, Vector3::up * rise, normal, hit);
    // A ceiling met only by the step lift is not reported; the caller must have asked to go up.
    if (hit && vertical > 0.0f) touched |= Bits(CollisionFlags::Above);
    Vector3 position = start + Vector3::up * raised;
    bool sides = false;
    position = Slide(position, horizontal, true, sides);
    if (sides) touched |= Bits(CollisionFlags::Sides);
    // Down again by what the step offset added and the fall asked for, sliding off edges and
    // steep slopes; then, when it stood on ground before, down to ground within the step offset.
    const float climbed = raised - std::max(0.0f, vertical);
    bool below = false;
    position = Slide(position, Vector3::down * (climbed + std::max(0.0f, -vertical)), false, below);
    if (below) touched |= Bits(CollisionFlags::Sides);  // slid off an edge or a steep slope
    float free = 0.0f;
    grounded = GroundBelow(position, 2.0f * skin + 0.01f, free);
    // The longer probe keeps a walking character on the ground when it goes down a step. One that
    // was already in the air gets only the short probe, so it is not pulled down early.
    if (!grounded && wasGrounded && GroundBelow(position, step + 2.0f * skin, free)) grounded = true;
    if (grounded) position = position + Vector3::down * free;  // the skin's width above the ground
    if (grounded) touched |= Bits(CollisionFlags::Below);
    t.SetPosition(position);
    const float dt = Time::deltaTime();
    // Measured from the distance really covered, so a blocked move shows a lower speed than was
    // asked for. A zero frame time gives zero instead of a division by zero.
    lastVelocity = dt > 0.0f ? (position - start) / dt : Vector3{};
    flags = CollisionFlags(touched);
    return flags;
}

bool CharacterController::SetCenter(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "CharacterController.center")) return false;
    centerValue = value;
    ShapeChanged();
    return true;
}
// Unlike the height, the radius must be above zero: a height of 0 still makes a sphere, but the
// radius gives the capsule its body.
bool CharacterController::SetRadius(float value) {
    if (!Limits::Positive(value, Limits::MaxLength, "CharacterController.radius")) return false;
    radiusValue = value;
    ShapeChanged();
    return true;
}
bool CharacterController::SetHeight(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "CharacterController.height")) return false;
    heightValue = value;
    ShapeChanged();
    return true;
}
// The step offset, like the slope limit and skin width, is read only while moving and is not part
// of the shape, so no ShapeChanged is needed.
bool CharacterController::SetStepOffset(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "CharacterController.stepOffset")) return false;
    step = value;
    return true;
}
// In degrees from straight up, the same measure as the angles Slide and GroundBelow compare it
// with.
bool CharacterController::SetSlopeLimit(float value) {
    if (!Limits::InRange(value, 0.0f, 180.0f, "CharacterController.slopeLimit")) return false;
    slope = value;
    return true;
}
// The lower bound keeps a gap in front of every contact; with no skin, a sweep would end touching
// and the next would start that way.
bool CharacterController::SetSkinWidth(float value) {
    if (!Limits::InRange(value, 0.0001f, Limits::MaxLength, "CharacterController.skinWidth")) return false;
    skin = value;
    return true;
}

// Outside writes go through the setters and so meet the same limits. The grounded state has no
// setter here, as it is a result of Move.
void CharacterController::Reflect(TypeBuilder<CharacterController>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Base<Collider>()
        .Property("center", &CharacterController::center, &CharacterController::SetCenter, outside)
        .Property("radius", &CharacterController::radius, &CharacterController::SetRadius, outside)
        .Property("height", &CharacterController::height, &CharacterController::SetHeight, outside)
        .Property("stepOffset", &CharacterController::stepOffset, &CharacterController::SetStepOffset,
                  outside)
        .Property("slopeLimit", &CharacterController::slopeLimit, &CharacterController::SetSlopeLimit,
                  outside)
        .Property("skinWidth", &CharacterController::skinWidth, &CharacterController::SetSkinWidth, outside)
        .ReadOnlyProperty("isGrounded", &CharacterController::isGrounded)
        .Allow(Allow::Mods);
}

}  // namespace Physics
