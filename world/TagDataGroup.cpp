/*
 * Registers a tag group's name and its tag records for reflection under fixed keys.
 */
#include "world/TagDataGroup.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void TagDataGroup::Reflect(TypeBuilder<TagDataGroup>& type) {
    type.Field("name", &TagDataGroup::name).Field("tags", &TagDataGroup::tags);
}

}  // namespace Orvex
