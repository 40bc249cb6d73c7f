#pragma once
#include "mods/ModMaterialProperty.h"

#include <string>
#include <vector>

namespace Orvex {

// One exported material. The file also carries "displayName", "_BaseMap" and "_BaseColor",
// always null and never read, so they have no field here.
struct ModMaterial {
    std::string id;
    std::string materialName;  // cut before the first "(Instance" and trimmed
    bool instance = false;     // false for a configured template material, which has no properties
    std::vector<ModMaterialProperty> properties;
};

}  // namespace Orvex
