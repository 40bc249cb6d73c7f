/*
 * Copies a sprite's rectangle size and pixels per unit; a null sprite gives the defaults.
 */
#include "engine/ui/ImageSprite.h"

#include "engine/render/Sprite.h"

namespace ImageSprite {

Info Describe(const Ref<Sprite>& sprite) {
    const Sprite* shown = sprite.Get();
    if (shown == nullptr) return {};
    return {shown->rect().Size(), shown->pixelsPerUnit()};
}

}  // namespace ImageSprite
