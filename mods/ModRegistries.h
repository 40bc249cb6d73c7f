#pragma once
#include "mods/ObjectDictionary.h"

#include "engine/scene/Ref.h"

#include <vector>

class Object;

namespace Orvex {

// The id registries and named-object lists that mod files resolve references through. The mod
// serializer component owns one; the member value converters read and write through it.
struct ModRegistries {
    ObjectDictionary objectDictionary;  // scene objects; each entry's children hold its components
    ObjectDictionary materialDictionary;
    ObjectDictionary physicMaterialDictionary;
    ObjectDictionary textureDictionary;
    std::vector<Ref<Object>> renderTextures;  // referred to by name
    std::vector<Ref<Object>> cubemaps;        // referred to by name (no converter is registered for them)
};

}  // namespace Orvex
