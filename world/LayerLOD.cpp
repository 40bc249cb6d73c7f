/*
 * Exposes the layer number and both LOD percentages to reflection under their own member names.
 */
#include "world/LayerLOD.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void LayerLOD::Reflect(TypeBuilder<LayerLOD>& type) {
    type.Field("layer", &LayerLOD::layer)
        .Field("lod1Percentage", &LayerLOD::lod1Percentage)
        .Field("lod2Percentage", &LayerLOD::lod2Percentage);
}

}  // namespace Orvex
