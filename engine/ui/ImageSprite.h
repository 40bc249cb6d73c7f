#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Ref.h"

class Sprite;

// What the user interface reads of a sprite: its size in pixels and its pixels per unit.
namespace ImageSprite {
struct Info {
    Vector2 pixelSize;
    float pixelsPerUnit = 100.0f;
};
Info Describe(const Ref<Sprite>& sprite);
}  // namespace ImageSprite
