/*
 * Registers the vertical layout group through its base type, adding no properties here.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/scene/Reflection.h"

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& type) {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}
