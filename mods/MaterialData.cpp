/*
 * Registers both members of MaterialData with the type builder, each under its own member name.
 */
#include "mods/MaterialData.h"

#include "engine/render/Material.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void MaterialData::Reflect(TypeBuilder<MaterialData>& type) {
    type.Field("material", &MaterialData::material)
        .Field("materialProperties", &MaterialData::materialProperties);
}

}  // namespace Orvex
