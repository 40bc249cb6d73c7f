#pragma once
#include <string>

#include "engine/scene/Object.h"

template <class T>
class TypeBuilder;

namespace Physics {

// How the values of two touching surfaces combine (the numbers mod files store).
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

// Friction and bounciness of a surface, shared by the colliders that name it.
//
// - Friction is Bullet's single coefficient: the dynamic friction (sliding) is what the solver
//   uses; the static friction is kept for the data that stores it.
// - When two surfaces touch, the combine mode with the higher priority wins
//   (Average < Minimum < Multiply < Maximum).
// - Values outside [0, 1] for bounciness, or negative or non-finite frictions, are refused.
class PhysicMaterial final : public Object {
public:
    PhysicMaterial() = default;
    // A new material owned by the run-time assets (lives until released or Engine::Reset).
    static Ref<PhysicMaterial> Create(std::string name = {});

    float dynamicFriction() const { return dynamic; }
    bool SetDynamicFriction(float value);
    float staticFriction() const { return staticValue; }
    bool SetStaticFriction(float value);
    float bounciness() const { return bounce; }
    bool SetBounciness(float value);
    PhysicMaterialCombine frictionCombine() const { return frictionMode; }
    bool SetFrictionCombine(PhysicMaterialCombine value);
    PhysicMaterialCombine bounceCombine() const { return bounceMode; }
    bool SetBounceCombine(PhysicMaterialCombine value);

    // The two values of a pair of surfaces under the winning combine mode.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

    static void Reflect(TypeBuilder<PhysicMaterial>& type);

private:
    float dynamic = 0.6f;
    float staticValue = 0.6f;
    float bounce = 0.0f;
    PhysicMaterialCombine frictionMode = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceMode = PhysicMaterialCombine::Average;
};

}  // namespace Physics
