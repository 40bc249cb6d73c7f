/*
 * Recognises the skin shader by name; a missing material or shader gives false.
 */
#include "truck/TruckShaders.h"

#include "engine/render/Material.h"

namespace Orvex {

bool TruckShaders::HasSkinShader(const Ref<Material>& material) {
    return material && material->shader() && material->shader()->name() == WithSkin;
}

}  // namespace Orvex
