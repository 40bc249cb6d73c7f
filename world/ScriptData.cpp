/*
 * Registers the two fields of ScriptData for reflection under their member names.
 */
#include "world/ScriptData.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void ScriptData::Reflect(TypeBuilder<ScriptData>& type) {
    type.Field("script", &ScriptData::script).Field("properties", &ScriptData::properties);
}

}  // namespace Orvex
