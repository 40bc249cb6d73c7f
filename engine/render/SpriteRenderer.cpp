/*
 * Computes a sprite's world bounds from its size and pivot, and registers the renderer's fields
 * for reflection.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

Bounds SpriteRenderer::bounds() const {
    const Sprite* s = sprite.Get();
    if (s == nullptr) return Renderer::bounds();
    const Vector2 size = s->size();
    const Vector2 pivot = s->normalizedPivotPoint();
    // Local zero is the pivot, so the centre is offset from it: a 2 by 1 sprite with pivot (0, 0)
    // has its centre at (1, 0.5).
    const Vector3 center((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f);
    return WorldBounds(Bounds(center, Vector3(size.x, size.y, 0.0f)), transform().Get());
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& type) {
    type.Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}
