#include "engine/platform/CanvasDrawer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/platform/QuadBatch.h"
#include "engine/platform/TextDrawer.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace {

std::array<Vector2, 4> ScreenCorners(const RectTransform& rect, const Ref<Canvas>& canvas) {
    const auto world = RectTransformUtility::WorldCorners(rect);
    const Ref<Camera> camera = canvas ? canvas->EventCamera() : Ref<Camera>();
    std::array<Vector2, 4> screen{};
    for (int i = 0; i < 4; ++i) screen[i] = RectTransformUtility::WorldToScreenPoint(camera, world[i]);
    return screen;
}

Rect Bounds(const std::array<Vector2, 4>& corners) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->XMin(), b.XMin()), y0 = std::max(a->YMin(), b.YMin());
    const float x1 = std::min(a->XMax(), b.XMax()), y1 = std::min(a->YMax(), b.YMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Cuts an upright quad to the clip rectangle, moving its texture coordinates with it; false when
// nothing is left. Turned quads are kept whole (their clip would need the stencil).
bool Clip(std::array<Vector2, 4>& corners, std::array<Vector2, 4>& uvs, const std::optional<Rect>& clip) {
    if (!clip) return true;
    const bool upright = corners[0].x == corners[1].x && corners[2].x == corners[3].x &&
                         corners[0].y == corners[3].y && corners[1].y == corners[2].y;
    if (!upright) return true;
    const float x0 = corners[0].x, x1 = corners[2].x, y0 = corners[0].y, y1 = corners[1].y;
    if (x1 <= x0 || y1 <= y0) return false;
    const float cx0 = std::max(x0, clip->XMin()), cx1 = std::min(x1, clip->XMax());
    const float cy0 = std::max(y0, clip->YMin()), cy1 = std::min(y1, clip->YMax());
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    const float u0 = uvs[0].x, u1 = uvs[2].x, v0 = uvs[0].y, v1 = uvs[1].y;
    const auto u = [&](float x) { return u0 + (u1 - u0) * (x - x0) / (x1 - x0); };
    const auto v = [&](float y) { return v0 + (v1 - v0) * (y - y0) / (y1 - y0); };
    corners = {Vector2(cx0, cy0), Vector2(cx0, cy1), Vector2(cx1, cy1), Vector2(cx1, cy0)};
    uvs = {Vector2(u(cx0), v(cy0)), Vector2(u(cx0), v(cy1)), Vector2(u(cx1), v(cy1)),
           Vector2(u(cx1), v(cy0))};
    return true;
}

Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// Horizontal and vertical fills cut the quad; radial fills draw whole.
void ApplyFill(const Image& image, std::array<Vector2, 4>& c, std::array<Vector2, 4>& uv) {
    const float f = image.fillAmount();
    if (image.fillMethod == Image::FillMethod::Horizontal) {
        if (image.fillOrigin == 0) {
            c[2] = Lerp(c[1], c[2], f), c[3] = Lerp(c[0], c[3], f);
            uv[2] = Lerp(uv[1], uv[2], f), uv[3] = Lerp(uv[0], uv[3], f);
        } else {
            c[1] = Lerp(c[2], c[1], f), c[0] = Lerp(c[3], c[0], f);
            uv[1] = Lerp(uv[2], uv[1], f), uv[0] = Lerp(uv[3], uv[0], f);
        }
    } else if (image.fillMethod == Image::FillMethod::Vertical) {
        if (image.fillOrigin == 0) {
            c[1] = Lerp(c[0], c[1], f), c[2] = Lerp(c[3], c[2], f);
            uv[1] = Lerp(uv[0], uv[1], f), uv[2] = Lerp(uv[3], uv[2], f);
        } else {
            c[0] = Lerp(c[1], c[0], f), c[3] = Lerp(c[2], c[3], f);
            uv[0] = Lerp(uv[1], uv[0], f), uv[3] = Lerp(uv[2], uv[3], f);
        }
    }
}

}  // namespace

void CanvasDrawer::Build() {
    std::vector<Ref<Canvas>> roots;
    for (const Ref<Canvas>& canvas : Canvas::ActiveCanvases())
        if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) roots.push_back(canvas);
    std::stable_sort(roots.begin(), roots.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        return a->EffectiveSortingOrder() < b->EffectiveSortingOrder();
    });
    for (const Ref<Canvas>& canvas : roots) Walk(canvas->gameObject()->transform(), canvas, std::nullopt);
}

void CanvasDrawer::Walk(const Ref<Transform>& node, const Ref<Canvas>& canvas, std::optional<Rect> clip) {
    if (!node) return;
    const Ref<GameObject> object = node->gameObject();
    if (!object || !object->activeInHierarchy()) return;
    const Ref<RectTransform> rect = object->GetComponent<RectTransform>();
    const Ref<Mask> mask = object->GetComponent<Mask>();
    const Ref<RectMask2D> rectMask = object->GetComponent<RectMask2D>();
    const bool masks = (mask && mask->enabled()) || (rectMask && rectMask->enabled());
    const bool showOwn = !(mask && mask->enabled() && !mask->showMaskGraphic);
    if (showOwn)
        for (const Ref<Graphic>& graphic : object->GetComponents<Graphic>())
            if (graphic && graphic->enabled()) AddGraphic(*graphic, canvas, clip);
    if (masks && rect) clip = Intersect(clip, Bounds(ScreenCorners(*rect, canvas)));
    for (int i = 0; i < node->childCount(); ++i) Walk(node->GetChild(i), canvas, clip);
}

void CanvasDrawer::AddGraphic(const Graphic& graphic, const Ref<Canvas>& canvas,
                              const std::optional<Rect>& clip) {
    const Ref<RectTransform> rect = graphic.rectTransform();
    if (!rect) return;
    const Color color = graphic.DrawnColor();
    if (color.a <= 0.0f) return;
    std::array<Vector2, 4> corners = ScreenCorners(*rect, canvas);
    if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        const float localWidth = rect->rect().width;
        const Rect area = Bounds(corners);
        if (font && localWidth > 0.0f)
            TextDrawer::Add(batch, *font, *text, area, area.width / localWidth, color, clip);
        return;
    }
    std::array<Vector2, 4> uvs = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    unsigned texture = textures.White();
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        if (const Ref<Sprite> sprite = image->activeSprite(); sprite && sprite->texture()) {
            const Ref<Texture2D> source = sprite->texture();
            const Rect area = sprite->rect();
            const float w = float(std::max(1, source->width())), h = float(std::max(1, source->height()));
            const float u0 = area.x / w, u1 = (area.x + area.width) / w;
            const float v0 = area.y / h, v1 = (area.y + area.height) / h;
            uvs = {Vector2(u0, v0), Vector2(u0, v1), Vector2(u1, v1), Vector2(u1, v0)};
            texture = textures.Get(source);
        }
        if (image->type == Image::Type::Filled) ApplyFill(*image, corners, uvs);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
        const Rect uv = raw->uvRect;
        uvs = {Vector2(uv.x, uv.y), Vector2(uv.x, uv.y + uv.height),
               Vector2(uv.x + uv.width, uv.y + uv.height), Vector2(uv.x + uv.width, uv.y)};
        texture = textures.Get(raw->texture);
    }
    if (!Clip(corners, uvs, clip)) return;
    batch.Add(texture, corners, uvs, color);
}
