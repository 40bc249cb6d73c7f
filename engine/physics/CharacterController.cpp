#include "engine/physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Limits.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Physics {
namespace {

constexpr int SlideIterations = 4;

// The first solid collider the capsule meets, other than itself.
struct CapsuleSweep : btCollisionWorld::ClosestConvexResultCallback {
    Ref<Collider> self;
    std::uint32_t layers;

    CapsuleSweep(const btVector3& from, const btVector3& to, Ref<Collider> self, std::uint32_t layers)
        : ClosestConvexResultCallback(from, to), self(self), layers(layers) {}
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
    hit = false;
    const float length = motion.Magnitude();
    if (length < 1e-6f) return 0.0f;
    const Vector3 scale = transform()->lossyScale();
    const float r = std::max(0.01f, radiusValue * std::max(std::fabs(scale.x), std::fabs(scale.z)));
    const float h = std::max(heightValue * std::fabs(scale.y), 2.0f * r);
    btCapsuleShape capsule(r, h - 2.0f * r);
    const Vector3 c = from + Vector3::Scale(centerValue, scale);
    const btTransform start(btQuaternion::getIdentity(), ToBullet(c));
    const btTransform end(btQuaternion::getIdentity(), ToBullet(c + motion));
    const int layer = Owner()->layer();
    CapsuleSweep sweep(
        start.getOrigin(), end.getOrigin(), Ref<Collider>(const_cast<CharacterController*>(this)),
        World::Get().layerMatrix[std::size_t(layer)] & ~std::uint32_t(std::int32_t(excludeLayers())));
    World::Get().Dynamics().convexSweepTest(&capsule, start, end, sweep);
    if (!sweep.hasHit()) return length;
    hit = true;
    normal = FromBullet(sweep.m_hitNormalWorld).Normalized();
    // Stop short by the skin so the next sweep does not start touching.
    return std::max(0.0f, sweep.m_closestHitFraction * length - skin);
}

Vector3 CharacterController::Slide(Vector3 from, Vector3 motion, bool& touched) const {
    Vector3 position = from;
    Vector3 remaining = motion;
    for (int i = 0; i < SlideIterations && remaining.SqrMagnitude() > 1e-10f; ++i) {
        Vector3 normal;
        bool hit = false;
        const float free = Sweep(position, remaining, normal, hit);
        const float length = remaining.Magnitude();
        position = position + remaining / length * free;
        if (!hit) break;
        touched = true;
        // Walls are walls: their normal slides the motion sideways, never up them.
        Vector3 plane = normal;
        if (Vector3::Angle(normal, Vector3::up) > slope) plane.y = 0.0f;
        if (plane.SqrMagnitude() < 1e-8f) break;
        plane = plane.Normalized();
        const Vector3 left = remaining / length * (length - free);
        remaining = left - plane * Vector3::Dot(left, plane);
    }
    return position;
}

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

    // Up by the step offset (and any upward motion), across, then down again to the ground.
    Vector3 normal;
    bool hit = false;
    const float rise = (horizontal.SqrMagnitude() > 0.0f ? step : 0.0f) + std::max(0.0f, vertical);
    const float raised = Sweep(start, Vector3::up * rise, normal, hit);
    if (hit && vertical > 0.0f) touched |= Bits(CollisionFlags::Above);
    Vector3 position = start + Vector3::up * raised;
    bool sides = false;
    position = Slide(position, horizontal, sides);
    if (sides) touched |= Bits(CollisionFlags::Sides);
    const float climbed = raised - std::max(0.0f, vertical);
    const float drop = climbed + std::max(0.0f, -vertical) + (grounded ? step : 0.0f);
    const float fallen = Sweep(position, Vector3::down * drop, normal, hit);
    grounded = false;
    if (hit && Vector3::Angle(normal, Vector3::up) <= slope + 0.01f) {
        position = position + Vector3::down * fallen;
        grounded = true;
        touched |= Bits(CollisionFlags::Below);
    } else if (hit) {
        // Too steep to stand on: keep the fall, slide off along the slope next time.
        position = position + Vector3::down * fallen;
        touched |= Bits(CollisionFlags::Sides);
    } else {
        // Nothing below within the step: fall only as far as asked.
        position = position + Vector3::down * (climbed + std::max(0.0f, -vertical));
    }
    t.SetPosition(position);
    const float dt = Time::deltaTime();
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
bool CharacterController::SetStepOffset(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "CharacterController.stepOffset")) return false;
    step = value;
    return true;
}
bool CharacterController::SetSlopeLimit(float value) {
    if (!Limits::InRange(value, 0.0f, 180.0f, "CharacterController.slopeLimit")) return false;
    slope = value;
    return true;
}
bool CharacterController::SetSkinWidth(float value) {
    if (!Limits::InRange(value, 0.0001f, Limits::MaxLength, "CharacterController.skinWidth")) return false;
    skin = value;
    return true;
}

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
