/*
 * Binds the export settings of one component type to their stored keys; a key has to stay as it is
 * for existing data to load.
 */
#include "mods/SerializationData.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void SerializationData::Reflect(TypeBuilder<SerializationData>& type) {
    type.Field("className", &SerializationData::className)
        .Field("overrideAssemblyName", &SerializationData::overrideAssemblyName)
        .Field("assemblyOverride", &SerializationData::assemblyOverride)
        .Field("variableNames", &SerializationData::variableNames);
}

}  // namespace Orvex
