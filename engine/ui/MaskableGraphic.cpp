/*
 * Adds the maskable flag to the fields that Graphic reflects.
 */
#include "engine/ui/MaskableGraphic.h"

#include "engine/scene/Reflection.h"

void MaskableGraphic::Reflect(TypeBuilder<MaskableGraphic>& type) {
    type.Base<Graphic>().Field("maskable", &MaskableGraphic::maskable);
}
