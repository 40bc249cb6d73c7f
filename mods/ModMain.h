#pragma once
#include "mods/ModMaterial.h"
#include "mods/ModMesh.h"
#include "mods/ModObject.h"
#include "mods/ModPhysicMaterial.h"
#include "mods/ModTexture.h"

#include <string>
#include <vector>

namespace Orvex {

// The root record of a mod file: the exported container's children and the assets they name.
struct ModMain {
    std::string name;
    std::string modType;  // a ModType member name (ModTypeName)
    std::vector<ModObject> objects;
    std::vector<ModMaterial> materials;
    std::vector<ModPhysicMaterial> physicMaterials;
    std::vector<ModMesh> meshes;
    std::vector<ModTexture> textures;
};

}  // namespace Orvex
