/*
 * Registers the type for reflection, adding no fields to its base.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/Reflection.h"

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& type) {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}
