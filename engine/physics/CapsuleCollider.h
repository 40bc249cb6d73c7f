#pragma once
#include "engine/physics/Collider.h"

namespace Physics {

// A capsule of total `height` (ends included) and `radius` along local axis `direction`
// (0 X, 1 Y, 2 Z) around `center`. A height below twice the radius makes a sphere.
class CapsuleCollider final : public Collider {
public:
    Vector3 center() const { return centerValue; }
    bool SetCenter(Vector3 value);
    float radius() const { return radiusValue; }
    bool SetRadius(float value);
    float height() const { return heightValue; }
    bool SetHeight(float value);
    int direction() const { return axis; }
    bool SetDirection(int value);

    static void Reflect(TypeBuilder<CapsuleCollider>& type);

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Vector3 ShapeCenter() const override { return centerValue; }
    float Volume(Vector3 scale) const override;
    void Scaled(Vector3 scale, float& radius, float& height) const;

    Vector3 centerValue;
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    int axis = 1;
};

}  // namespace Physics
