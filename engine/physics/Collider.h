#pragma once
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ListenerCache.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/LayerMask.h"

class btCollisionObject;
class btCollisionShape;
template <class T>
class TypeBuilder;

namespace Physics {

class Rigidbody;
class WorldObject;

// The base of every collider: a shape on a game object that bodies, triggers and queries see.
//
// - On an object with a body (its own or the nearest enabled one above it) a solid collider is
//   part of that body; without one it is a static collider with a Bullet object of its own.
// - A trigger reports OnTriggerEnter/Stay/Exit instead of touching; at least one side of a pair
//   must have a body. Disabling, deactivating or destroying a collider inside a trigger raises
//   the exit at once on the side that stays.
// - Layers of a body's colliders are the body's object layer; their include and exclude masks
//   join the body's (one compound has one filter).
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);
    Ref<PhysicMaterial> sharedMaterial() const { return shared; }
    void SetSharedMaterial(Ref<PhysicMaterial> value);
    // The collider's own copy of its material ("<name> (Instance)"), made on first use.
    Ref<PhysicMaterial> material();
    LayerMask includeLayers() const { return include; }
    void SetIncludeLayers(LayerMask value);
    LayerMask excludeLayers() const { return exclude; }
    void SetExcludeLayers(LayerMask value);

    // The body this collider is part of or rides on; empty for a static collider.
    Ref<Rigidbody> attachedRigidbody() const { return body; }
    // The world-space box around the shape (empty when the collider is not in the world).
    Bounds bounds() const;
    // The point of the shape nearest to `position` (the position itself when inside; for a
    // collider outside the world, the position).
    Vector3 ClosestPoint(Vector3 position) const;

    static void Reflect(TypeBuilder<Collider>& type);

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this when a value that shapes the collider changes.
    void ShapeChanged();

private:
    friend class World;
    friend class Rigidbody;
    friend class WheelCollider;
    friend bool ComputePenetration(Ref<Collider>, Vector3, Quaternion, Ref<Collider>, Vector3, Quaternion,
                                   Vector3&, float&);

    // A new Bullet shape for the collider at the given (absolute) scale, or null for no shape.
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const = 0;
    // Offset of the shape from the transform, in local (unscaled) units.
    virtual Vector3 ShapeCenter() const { return {}; }
    // Wheel colliders cast rays instead of joining the body's shape.
    virtual bool HasShape() const { return true; }
    // Rough volume at the scale, for the automatic centre of mass.
    virtual float Volume(Vector3 scale) const = 0;

    void Bind();
    void Unbind();
    void Rebind();
    Ref<Rigidbody> FindBody() const;
    // The leaf shape at the transform's current scale (rebuilt when the scale or shape changed).
    btCollisionShape* Leaf();
    // The shape's pose in world space (transform pose with the centre offset).
    void WorldPose(Vector3& position, Quaternion& rotation) const;
    // Static colliders and triggers: follow the transform; true when the pose changed.
    bool SyncOwnPose();
    void ReplaceOwnShape();
    // Puts the own Bullet object at the shape's world pose.
    void PlaceOwn();
    void ApplyMaterialInfo();
    void ApplyFilterInfo();
    bool InWorld() const;
    // The Bullet object of a static collider or trigger (null when part of a body).
    const btCollisionObject* OwnObject() const;

    bool trigger = false;
    Ref<PhysicMaterial> shared;
    Ref<PhysicMaterial> instance;
    LayerMask include;
    LayerMask exclude;

    Ref<Rigidbody> body;
    std::unique_ptr<btCollisionShape> leaf;
    // Shapes replaced while a Bullet object may still hold them; freed once the owner swapped.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    Vector3 bodyPosition;  // the pose within the body when its shape was last built
    Quaternion bodyRotation;
    std::unique_ptr<WorldObject> own;  // static collider or trigger
    Vector3 leafScale;
    bool leafDirty = true;
    bool attachedToBody = false;
    Vector3 syncedPosition;
    Quaternion syncedRotation;
    int worldSlot = -1;
    ListenerCache listeners;
};

}  // namespace Physics
