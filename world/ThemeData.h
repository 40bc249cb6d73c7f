#pragma once
#include <vector>

#include "engine/assets/AssetReference.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The chunks of one theme: those that continue it and those that lead to another theme.
struct ThemeData {
    std::vector<AssetReference> extensionChunks;
    std::vector<AssetReference> transitionChunks;

    static void Reflect(TypeBuilder<ThemeData>& type);
};

}  // namespace Orvex
