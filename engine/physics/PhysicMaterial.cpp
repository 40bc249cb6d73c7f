/*
 * Holds the friction and bounce values of a surface and works out the result for two surfaces in
 * contact. Each setter checks its value first and leaves the material unchanged on refusal, and
 * Reflect registers the same setters, so values set through reflection pass the same checks.
 * Combine is static and needs only the values and modes of both sides.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/Limits.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/scene/Reflection.h"

namespace Physics {
namespace {
// The ranks differ from the enum's numbers, where Multiply is 1 and Minimum is 2, so comparing the
// modes directly would pick the wrong winner between those two.
int Priority(PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average:
            return 0;
        case PhysicMaterialCombine::Minimum:
            return 1;
        case PhysicMaterialCombine::Multiply:
            return 2;
        case PhysicMaterialCombine::Maximum:
            return 3;
    }
    return 0;
}
bool ValidMode(PhysicMaterialCombine mode, const char* member) {
    // An enum variable can hold a number without a name, for example after a cast from stored
    // data, so the range is tested on the integer: 3 passes, 4 is refused.
    if (int(mode) >= 0 && int(mode) <= 3) return true;
    Log::Error("Physics", std::string(member) + " refused: not a combine mode");
    return false;
}
}  // namespace

Ref<PhysicMaterial> PhysicMaterial::Create(std::string name) {
    auto material = std::make_unique<PhysicMaterial>();
    material->SetName(std::move(name));
    // Ownership passes to the run-time assets; the caller gets a handle and must not delete the
    // material.
    return RuntimeAssets::Keep(std::move(material));
}

bool PhysicMaterial::SetDynamicFriction(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxCoefficient, "PhysicMaterial.dynamicFriction")) return false;
    dynamic = value;
    return true;
}
bool PhysicMaterial::SetStaticFriction(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxCoefficient, "PhysicMaterial.staticFriction")) return false;
    staticValue = value;
    return true;
}
bool PhysicMaterial::SetBounciness(float value) {
    // The limit is 1 because a restitution of 1 already gives back the full approach speed.
    if (!Limits::InRange(value, 0.0f, 1.0f, "PhysicMaterial.bounciness")) return false;
    bounce = value;
    return true;
}
bool PhysicMaterial::SetFrictionCombine(PhysicMaterialCombine value) {
    if (!ValidMode(value, "PhysicMaterial.frictionCombine")) return false;
    frictionMode = value;
    return true;
}
bool PhysicMaterial::SetBounceCombine(PhysicMaterialCombine value) {
    if (!ValidMode(value, "PhysicMaterial.bounceCombine")) return false;
    bounceMode = value;
    return true;
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // Each mode has its own rank, so a tie means both modes are equal and the order of the
    // surfaces does not matter. For 0.4 with Average and 0.5 with Multiply, rank 2 beats 0 and the
    // result is 0.2.
    switch (Priority(modeA) >= Priority(modeB) ? modeA : modeB) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    // Reached only when the winning mode is a number outside the enum; it is then treated as
    // Average.
    return (a + b) * 0.5f;
}

void PhysicMaterial::Reflect(TypeBuilder<PhysicMaterial>& type) {
    type.Property("dynamicFriction", &PhysicMaterial::dynamicFriction, &PhysicMaterial::SetDynamicFriction,
                  Allow::Mods)
        .Property("staticFriction", &PhysicMaterial::staticFriction, &PhysicMaterial::SetStaticFriction,
                  Allow::Mods)
        .Property("bounciness", &PhysicMaterial::bounciness, &PhysicMaterial::SetBounciness, Allow::Mods)
        .Property("frictionCombine", &PhysicMaterial::frictionCombine, &PhysicMaterial::SetFrictionCombine,
                  Allow::Mods)
        .Property("bounceCombine", &PhysicMaterial::bounceCombine, &PhysicMaterial::SetBounceCombine,
                  Allow::Mods)
        .Allow(Allow::Mods);
}

}  // namespace Physics
