/*
 * Registers a property's name and type with the type builder, each under its own member name.
 */
#include "mods/MaterialProperty.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void MaterialProperty::Reflect(TypeBuilder<MaterialProperty>& type) {
    type.Field("materialPropertyName", &MaterialProperty::materialPropertyName)
        .Field("materialPropertyType", &MaterialProperty::materialPropertyType);
}

}  // namespace Orvex
