#pragma once
#include "engine/core/Color.h"
#include "engine/render/Renderer.h"

template <class T>
class TypeBuilder;

class Sprite;

// Draws a sprite in the world, tinted by a colour.
class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer() = default;
    Ref<Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    // The sprite's rectangle in world units around its pivot, through the transform.
    Bounds bounds() const override;

    static void Reflect(TypeBuilder<SpriteRenderer>& type);
};
