/*
 * Registers Cubemap with reflection as a Texture, adding no fields itself.
 */
#include "engine/render/Cubemap.h"

#include "engine/scene/Reflection.h"

void Cubemap::Reflect(TypeBuilder<Cubemap>& type) {
    type.Base<Texture>();
}
