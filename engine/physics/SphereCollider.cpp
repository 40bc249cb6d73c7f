/*
 * Supplies Bullet with a sphere shape and RebuildShape with the volume that decides the collider's
 * share of the body's mass. Both setters validate first and then report the change through
 * ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/physics/Limits.h"
#include "engine/scene/Reflection.h"

namespace Physics {

bool SphereCollider::SetCenter(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "SphereCollider.center")) return false;
    centerValue = value;
    ShapeChanged();
    return true;
}

bool SphereCollider::SetRadius(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "SphereCollider.radius")) return false;
    radiusValue = value;
    ShapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 scale) const {
    return std::make_unique<btSphereShape>(radiusValue * std::max({scale.x, scale.y, scale.z}));
}

float SphereCollider::Volume(Vector3 scale) const {
    // Must use the same scaled radius as MakeShape, or mass shares would not match the shape:
    // radius 0.5 at scale (1, 2, 3) gives 1.5 for both.
    const float r = radiusValue * std::max({scale.x, scale.y, scale.z});
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
    type.Base<Collider>()
        .Property("center", &SphereCollider::center, &SphereCollider::SetCenter, Allow::ModsAndNetwork)
        .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius, Allow::ModsAndNetwork)
        .Allow(Allow::Mods);
}

}  // namespace Physics
