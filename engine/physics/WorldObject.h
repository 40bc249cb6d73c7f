#pragma once
// One Bullet collision object owned by a physics component. Internal to engine/physics.
#include <cstdint>
#include <memory>

#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/Ref.h"

class btCollisionObject;
class btRigidBody;

namespace Physics {

class Collider;
class Rigidbody;

// What the world knows of one collision object; Bullet's user pointer points here.
struct ObjectInfo {
    Ref<Collider> collider;  // a static collider or a trigger; empty for a body's compound
    Ref<Rigidbody> body;     // the body this object is or rides on; empty for a static collider
    int layer = 0;
    std::int32_t includeLayers = 0;
    std::int32_t excludeLayers = 0;
    bool trigger = false;
    bool dynamic = false;  // a body that is not kinematic
    float friction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

// Owns a Bullet collision object (plain or rigid body) and its membership of the world. The
// destructor removes it from the world before freeing it, so no owner has to remember the order.
// Not movable: Bullet keeps a pointer to `info`.
class WorldObject {
public:
    WorldObject() = default;
    ~WorldObject();
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // Takes the object (leaving the world first if a previous one was in it).
    void Reset(std::unique_ptr<btCollisionObject> created);
    void Clear() { Reset(nullptr); }
    btCollisionObject* Get() const { return object.get(); }
    btRigidBody* Body() const;
    bool InWorld() const { return inWorld; }
    void AddToWorld();
    void RemoveFromWorld();
    // Re-runs the pair filter after a layer or kind change.
    void RefreshFilter();

    ObjectInfo info;

private:
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
};

// Reads the info of a Bullet object made by a WorldObject (null for any other object).
const ObjectInfo* InfoOf(const btCollisionObject* object);

}  // namespace Physics
