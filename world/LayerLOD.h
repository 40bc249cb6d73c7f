#pragma once

template <class T>
class TypeBuilder;

namespace Orvex {

// Authoring: the screen shares at which objects of one layer switch to their lower details.
struct LayerLOD {
    int layer = 0;
    float lod1Percentage = 0.0f;
    float lod2Percentage = 0.0f;

    static void Reflect(TypeBuilder<LayerLOD>& type);
};

}  // namespace Orvex
