#pragma once
#include "engine/scene/Ref.h"

class Sprite;
class Texture2D;

namespace Orvex {

// The reward pictures are plain textures in the scene data; images draw sprites. One sprite
// covering the whole texture is made per texture and reused while both live.
class RewardSprite {
public:
    // Empty for an empty texture.
    static Ref<Sprite> Of(Ref<Texture2D> texture);
};

}  // namespace Orvex
