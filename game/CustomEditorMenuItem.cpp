/*
 * Registers the record's two text fields by name with the reflection system.
 */
#include "game/CustomEditorMenuItem.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void CustomEditorMenuItem::Reflect(TypeBuilder<CustomEditorMenuItem>& type) {
    type.Field("name", &CustomEditorMenuItem::name).Field("data", &CustomEditorMenuItem::data);
}

}  // namespace Orvex
