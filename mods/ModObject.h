#pragma once
#include "mods/ModSerializedComponent.h"

#include <optional>
#include <string>
#include <vector>

namespace Orvex {

// One exported scene object with its subtree.
struct ModObject {
    std::string uniqueId;
    std::string name;
    std::string tag;
    int layer = 0;
    std::string module;  // "None" unless an imported file gave the object another
    bool activeSelf = false;
    std::optional<int> mesh;  // ModMesh id; nothing when the object has no mesh holder
    std::vector<ModSerializedComponent> serializedComponents;
    std::vector<std::string> materials;        // ModMaterial id per filled renderer slot, in slot order
    std::vector<std::string> physicMaterials;  // ModPhysicMaterial id per collider that has one
    std::vector<ModObject> children;
};

}  // namespace Orvex
