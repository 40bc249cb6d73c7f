#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/vehicle/GroundMaterial.h"

template <class T>
class TypeBuilder;

namespace Physics {
class Collider;
}

namespace VehiclePhysics {

// The scene's table of ground materials, which the wheels look up under each contact.
//
// - A collider's shared physic material picks the first entry naming it; a collider whose
//   material is not listed (or that has none) gets the fallback when useFallback is set.
class GroundMaterialManager : public Behaviour, public SceneSingleton<GroundMaterialManager> {
public:
    std::vector<GroundMaterial> groundMaterials;
    GroundMaterial fallback;
    bool useFallback = true;

    // False (and `out` untouched) when the collider has no ground material.
    bool Find(const Ref<Physics::Collider>& collider, GroundMaterial& out) const;

    static void Reflect(TypeBuilder<GroundMaterialManager>& type);
};

}  // namespace VehiclePhysics
