/*
 * Keeps a box's centre and size and builds the matching Bullet shape and volume for a given scale.
 * Setters store a value and call ShapeChanged only after it passes the limits, so a refused value
 * leaves the collider as it was.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Limits.h"
#include "engine/scene/Reflection.h"

namespace Physics {

bool BoxCollider::SetCenter(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "BoxCollider.center")) return false;
    centerValue = value;
    ShapeChanged();
    return true;
}

bool BoxCollider::SetSize(Vector3 value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "BoxCollider.size")) return false;
    sizeValue = value;
    ShapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 scale) const {
    const Vector3 half = Vector3::Scale(sizeValue, scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(ToBullet(half));
    // The default margin would round off boxes thinner than it.
    shape->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z}) + 1e-4f));
    return shape;
}

float BoxCollider::Volume(Vector3 scale) const {
    const Vector3 s = Vector3::Scale(sizeValue, scale);
    return s.x * s.y * s.z;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
    type.Base<Collider>()
        .Property("center", &BoxCollider::center, &BoxCollider::SetCenter, Allow::ModsAndNetwork)
        .Property("size", &BoxCollider::size, &BoxCollider::SetSize, Allow::ModsAndNetwork)
        .Allow(Allow::Mods);
}

}  // namespace Physics
