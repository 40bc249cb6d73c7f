/*
 * Keeps a Bullet object's ownership and its world membership in step through one flag: Reset
 * leaves the world, swaps the object and points it back at info, while adding or removing twice
 * does nothing.
 */
#include "engine/physics/WorldObject.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/World.h"

namespace Physics {

WorldObject::~WorldObject() {
    RemoveFromWorld();
}

void WorldObject::Reset(std::unique_ptr<btCollisionObject> created) {
    // Must come before the assignment, which frees the old object while the world would still hold
    // its pointer.
    RemoveFromWorld();
    object = std::move(created);
    if (object) object->setUserPointer(&info);
}

btRigidBody* WorldObject::Body() const {
    return btRigidBody::upcast(object.get());
}

void WorldObject::AddToWorld() {
    if (!object || inWorld) return;
    btDiscreteDynamicsWorld& world = World::Get().Dynamics();
    // Body is null for a plain collision object, which sends it to the other branch.
    if (btRigidBody* body = Body())
        world.addRigidBody(body);
    else
        world.addCollisionObject(object.get());
    inWorld = true;
}

void WorldObject::RemoveFromWorld() {
    if (!object || !inWorld) return;
    btDiscreteDynamicsWorld& world = World::Get().Dynamics();
    if (btRigidBody* body = Body())
        world.removeRigidBody(body);
    else
        world.removeCollisionObject(object.get());
    inWorld = false;
}

void WorldObject::RefreshFilter() {
    if (!object || !inWorld) return;
    World::Get().Dynamics().refreshBroadphaseProxy(object.get());
}

const ObjectInfo* InfoOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<const ObjectInfo*>(object->getUserPointer()) : nullptr;
}

}  // namespace Physics
