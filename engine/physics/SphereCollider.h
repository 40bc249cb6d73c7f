#pragma once
#include "engine/physics/Collider.h"

namespace Physics {

// A sphere of `radius` around `center` (scaled by the largest axis of the transform's scale).
class SphereCollider final : public Collider {
public:
    Vector3 center() const { return centerValue; }
    bool SetCenter(Vector3 value);
    float radius() const { return radiusValue; }
    bool SetRadius(float value);

    static void Reflect(TypeBuilder<SphereCollider>& type);

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return centerValue; }
    float Volume(Vector3 scale) const override;

    Vector3 centerValue;
    float radiusValue = 0.5f;
};

}  // namespace Physics
