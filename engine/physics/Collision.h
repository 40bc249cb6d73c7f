#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class GameObject;
class Transform;

namespace Physics {

class Collider;
class Rigidbody;

// One point of a contact, in world space.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;           // points from the other collider towards this one
    float separation = 0.0f;  // negative while the surfaces overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// A contact between two colliders as one side sees it; passed to OnCollisionEnter/Stay/Exit and
// valid for the length of the call (copy what you keep).
struct Collision {
    Ref<Collider> collider;              // the other collider
    Ref<Rigidbody> rigidbody;            // the other collider's body, empty for a static collider
    Ref<GameObject> gameObject;          // the other collider's object
    Vector3 relativeVelocity;            // the other side's velocity at the contact minus this side's
    Vector3 impulse;                     // total impulse of the last step on this side
    std::vector<ContactPoint> contacts;  // empty on exit

    Ref<Transform> transform() const;
    int contactCount() const { return int(contacts.size()); }
    // The contact at `index`, or a default point (after logging) for an index out of range.
    ContactPoint GetContact(int index) const;
};

}  // namespace Physics
