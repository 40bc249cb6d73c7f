#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Transform;

namespace VehiclePhysics {

// Keeps world coordinates small on long drives: when the reference (the player's truck) is
// farther than `threshold` metres from the origin along the ground, it calls TranslateOrigin with
// the reference's ground position (x and z; heights stay), so a run of hundreds of kilometres
// keeps the precision of floats.
//
// - The check runs after the frame's steps (late step), at most one shift per frame.
// - TranslateOrigin is the game's to override (it may refuse a shift); this one moves every root
//   object of every loaded scene by -offset, moves the tyre particles and the world-space particles, trails
//   and lines, tells every vehicle and brings the physics world up to date, so no relative pose or velocity
//   changes.
class FloatingOrigin : public Behaviour {
public:
    Ref<Transform> reference() const { return referenceTransform; }
    void SetReference(Ref<Transform> value) { referenceTransform = std::move(value); }
    float threshold() const { return limit; }  // m
    bool SetThreshold(float value);
    // The total moved so far (the sum of the offsets removed).
    Vector3 totalOffset() const { return moved; }

    virtual void TranslateOrigin(Vector3 offset);

    static void Reflect(TypeBuilder<FloatingOrigin>& type);

protected:
    void LateUpdate() override;

private:
    Ref<Transform> referenceTransform;
    float limit = 1000.0f;
    Vector3 moved;
};

}  // namespace VehiclePhysics
