#pragma once
#include "engine/scene/Ref.h"

#include <map>
#include <string>
#include <vector>

class GameObject;
class Material;
class Mesh;
class Texture;
namespace Physics {
class PhysicMaterial;
}

namespace Orvex {

// What one import brought into the scene, for unloading.
struct LoadedObjectReference {
    std::string name;
    std::string modType;
    std::vector<Ref<GameObject>> gameObjects;  // the mod's top-level objects, in file order
    std::map<int, Ref<Texture>> textures;      // nothing is put here by the import
    std::map<int, Ref<Material>> materials;    // nothing is put here by the import
    std::map<int, Ref<Physics::PhysicMaterial>> physicMaterials;  // nothing is put here by the import
    std::map<int, Ref<Mesh>> meshes;                              // the meshes made, by ModMesh id
};

}  // namespace Orvex
