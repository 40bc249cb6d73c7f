#pragma once
#include "engine/scene/Ref.h"

namespace Physics {
class PhysicMaterial;
}
template <class T>
class TypeBuilder;

namespace Orvex {

// A template physic material: used by name instead of making a new one on import.
struct PhysicMaterialData {
    Ref<Physics::PhysicMaterial> physicMaterial;

    static void Reflect(TypeBuilder<PhysicMaterialData>& type);
};

}  // namespace Orvex
