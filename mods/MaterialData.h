#pragma once
#include "mods/MaterialProperty.h"

#include "engine/scene/Ref.h"

#include <vector>

class Material;
template <class T>
class TypeBuilder;

namespace Orvex {

// A template material: written by name only and rebuilt from the template on import.
struct MaterialData {
    Ref<Material> material;
    std::vector<MaterialProperty> materialProperties;

    static void Reflect(TypeBuilder<MaterialData>& type);
};

}  // namespace Orvex
