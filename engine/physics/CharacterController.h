#pragma once
#include <cstdint>

#include "engine/physics/Collider.h"

namespace Physics {

// Which sides touched something during the last Move, as bits.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

// A walking capsule moved by Move, not by the simulation: it slides along what it meets, climbs
// steps up to stepOffset, stands on slopes up to slopeLimit and keeps skinWidth from surfaces.
// To the world it is a static capsule that follows its transform.
//
// - The capsule (height with both ends, radius) stands upright around `center`.
// - Move does not add gravity: the caller includes the fall in the motion.
class CharacterController final : public Collider {
public:
    // Moves by `motion` (world space, metres) and reports what it touched.
    CollisionFlags Move(Vector3 motion);
    bool isGrounded() const { return grounded; }
    CollisionFlags collisionFlags() const { return flags; }
    // The speed of the last Move (its displacement over the frame's delta time).
    Vector3 velocity() const { return lastVelocity; }

    Vector3 center() const { return centerValue; }
    bool SetCenter(Vector3 value);
    float radius() const { return radiusValue; }
    bool SetRadius(float value);
    float height() const { return heightValue; }
    bool SetHeight(float value);
    float stepOffset() const { return step; }
    bool SetStepOffset(float value);
    float slopeLimit() const { return slope; }  // degrees
    bool SetSlopeLimit(float value);
    float skinWidth() const { return skin; }
    bool SetSkinWidth(float value);

    static void Reflect(TypeBuilder<CharacterController>& type);

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return centerValue; }
    float Volume(Vector3 scale) const override;

    // Sweeps the capsule from `from` by `motion`; the free distance and the hit normal.
    float Sweep(Vector3 from, Vector3 motion, Vector3& normal, bool& hit) const;
    // The same with the contact point and the distance to first touch (without the skin).
    float Sweep(Vector3 from, Vector3 motion, Vector3& normal, bool& hit, Vector3& point, float& raw) const;
    // The normal of the surface just past a contact point, seen from above.
    Vector3 SurfaceBelow(Vector3 point) const;
    // Moves by `motion`, sliding along what it meets. With `walls`, steep surfaces only turn the
    // motion sideways (walking never climbs them); without, motion slides along them (falling).
    Vector3 Slide(Vector3 from, Vector3 motion, bool walls, bool& touched) const;
    // Whether walkable ground lies within `distance` below.
    bool GroundBelow(Vector3 from, float distance, float& free) const;

    Vector3 centerValue;
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    float step = 0.3f;
    float slope = 45.0f;
    float skin = 0.08f;
    bool grounded = false;
    CollisionFlags flags = CollisionFlags::None;
    Vector3 lastVelocity;
};

}  // namespace Physics
