#pragma once
#include "engine/physics/Collider.h"

namespace Physics {

// A box of `size` around `center`, both in the object's local space (scaled by the transform).
class BoxCollider final : public Collider {
public:
    Vector3 center() const { return centerValue; }
    bool SetCenter(Vector3 value);
    Vector3 size() const { return sizeValue; }
    // Each side in [0, 100 km]; anything else is refused.
    bool SetSize(Vector3 value);

    static void Reflect(TypeBuilder<BoxCollider>& type);

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return centerValue; }
    float Volume(Vector3 scale) const override;

    Vector3 centerValue;
    Vector3 sizeValue = Vector3::one;
};

}  // namespace Physics
