/*
 * Creates sprites over a texture rectangle and limits their borders to it. Create checks its
 * arguments before allocating, then passes the finished sprite to RuntimeAssets::Keep and returns
 * the handle that gives.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Texture2D.h"

Ref<Sprite> Sprite::Create(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    const Texture2D* source = texture.Get();
    // Without a texture there is nothing to check the rectangle against, so it is accepted as
    // given.
    if (source != nullptr &&
        (rect.x < 0.0f || rect.y < 0.0f || rect.x + rect.width > float(source->width()) ||
         rect.y + rect.height > float(source->height()))) {
        Log::Error("Sprite", "the rectangle lies outside the texture \"" + source->name() + "\"");
        return {};
    }
    // Written as a negation so that NaN is refused as well.
    if (!(pixelsPerUnit > 0.0f)) {
        Log::Error("Sprite", "pixels per unit must be above 0");
        return {};
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->sourceTexture = texture;
    sprite->area = rect;
    sprite->normalizedPivot = pivot;
    sprite->unitPixels = pixelsPerUnit;
    if (source != nullptr) sprite->SetName(source->name());
    return RuntimeAssets::Keep(std::move(sprite));
}

void Sprite::SetBorder(Vector4 value) {
    const auto edge = [](float v, float limit) {
        return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, limit);
    };
    edges.x = edge(value.x, area.width);
    // The left edge takes its share first: at width 10, edges of 7 and 5 become 7 and 3.
    edges.z = edge(value.z, area.width - edges.x);
    edges.y = edge(value.y, area.height);
    edges.w = edge(value.w, area.height - edges.y);
}
