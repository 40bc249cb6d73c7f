#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class Transform;

namespace Physics {

class Collider;
class Rigidbody;

// Whether a query reports trigger colliders: as the global `queriesHitTriggers` says, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// One hit of a ray or shape cast, in world space.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;  // along the cast from its origin
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's body, empty for a static collider

    Ref<Transform> transform() const;
};

}  // namespace Physics
