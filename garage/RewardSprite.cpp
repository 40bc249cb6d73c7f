/*
 * Keeps a cache for the whole run that maps each texture to its sprite.
 */
#include "garage/RewardSprite.h"

#include <unordered_map>

#include "engine/core/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace Orvex {

Ref<Sprite> RewardSprite::Of(Ref<Texture2D> texture) {
    if (!texture) return {};
    static std::unordered_map<Ref<Texture2D>, Ref<Sprite>> made;
    // A reference into the map: a new texture gets an empty entry, which the assignment below
    // fills.
    Ref<Sprite>& sprite = made[texture];
    if (!sprite || sprite->texture() != texture) {
        sprite = Sprite::Create(texture, Rect(0.0f, 0.0f, float(texture->width()), float(texture->height())));
    }
    return sprite;
}

}  // namespace Orvex
