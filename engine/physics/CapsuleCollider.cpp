/*
 * Keeps a capsule's dimensions and axis and turns them into a Bullet shape and a volume. Both
 * results go through Scaled, so they agree on how a non-uniform scale is applied and on when the
 * capsule shrinks to a sphere. Setters store a value and call ShapeChanged only once it is
 * accepted.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Limits.h"
#include "engine/scene/Reflection.h"

namespace Physics {

bool CapsuleCollider::SetCenter(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "CapsuleCollider.center")) return false;
    centerValue = value;
    ShapeChanged();
    return true;
}

bool CapsuleCollider::SetRadius(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "CapsuleCollider.radius")) return false;
    radiusValue = value;
    ShapeChanged();
    return true;
}

bool CapsuleCollider::SetHeight(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "CapsuleCollider.height")) return false;
    heightValue = value;
    ShapeChanged();
    return true;
}

// MakeShape and Scaled treat whatever is not 0 or 2, or not 0 or 1, as the remaining axis, so the
// range has to be held here.
bool CapsuleCollider::SetDirection(int value) {
    if (value < 0 || value > 2) {
        Log::Error("Physics",
                   "CapsuleCollider.direction refused: " + std::to_string(value) + " is not 0, 1 or 2");
        return false;
    }
    axis = value;
    ShapeChanged();
    return true;
}

// The scale along the axis stretches the height, and the larger of the other two widens the
// radius. Radius 0.5 and height 2 on Y at scale (2, 1, 3) give radius 1.5 and height max(2, 3) =
// 3, a sphere.
void CapsuleCollider::Scaled(Vector3 scale, float& radius, float& height) const {
    const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
    const float across = axis == 0   ? std::max(scale.y, scale.z)
                         : axis == 1 ? std::max(scale.x, scale.z)
                                     : std::max(scale.x, scale.y);
    radius = radiusValue * across;
    height = std::max(heightValue * along, 2.0f * radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 scale) const {
    float radius = 0, height = 0;
    Scaled(scale, radius, height);
    // Bullet measures a capsule between the centres of its end caps: height 2 with radius 0.5
    // leaves 1. Scaled keeps this from being meaningfully negative.
    const float straight = height - 2.0f * radius;
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}

// A cylinder for the straight part plus one whole sphere for the two ends; radius 0.5 and height 2
// give about 0.785 + 0.524 = 1.309.
float CapsuleCollider::Volume(Vector3 scale) const {
    float radius = 0, height = 0;
    Scaled(scale, radius, height);
    return Mathf::PI * radius * radius * (height - 2.0f * radius) +
           4.0f / 3.0f * Mathf::PI * radius * radius * radius;
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
    type.Base<Collider>()
        .Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter, Allow::ModsAndNetwork)
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius, Allow::ModsAndNetwork)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight, Allow::ModsAndNetwork)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection,
                  Allow::ModsAndNetwork)
        .Allow(Allow::Mods);
}

}  // namespace Physics
