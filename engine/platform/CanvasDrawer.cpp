/*
 * Walks the object tree under each enabled root canvas and appends its quads to the batch. Build
 * orders the roots; Walk hands the clip rectangle and alpha down as arguments, while the stencil
 * level, the event camera and the list of graphics are members shared by the whole recursion.
 * AddGraphic and AddImage pair screen corners with texture coordinates, and Clip trims both
 * together; text goes to TextDrawer instead. A Walk must leave the level, the list and the batch
 * state as it found them, because its caller goes on using them.
 */
#include "engine/platform/CanvasDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/platform/ImageGeometry.h"
#include "engine/platform/QuadBatch.h"
#include "engine/platform/TextDrawer.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace {

// The corner order matters to the code below: 0 is the origin, 1 lies along the height from it, 2
// is opposite and 3 lies along the width. Texture coordinates use the same order.
std::array<Vector2, 4> ScreenCorners(const RectTransform& rect, const Ref<Camera>& camera) {
    const auto world = RectTransformUtility::WorldCorners(rect);
    std::array<Vector2, 4> screen{};
    for (int i = 0; i < 4; ++i) screen[i] = RectTransformUtility::WorldToScreenPoint(camera, world[i]);
    return screen;
}

// What a component is to the drawer. Found by casting the first component of each type; later
// ones look it up by their type's address, since a type's kind never changes.
CanvasDrawer::Kind KindOf(const Component& c) {
    using Kind = CanvasDrawer::Kind;
    static std::unordered_map<const std::type_info*, Kind> kinds;
    const std::type_info* type = &typeid(c);
    if (const auto found = kinds.find(type); found != kinds.end()) return found->second;
    Kind kind = Kind::Other;
    // Image, Text and RawImage are graphics too, so they are tested before Graphic, which would
    // otherwise claim them all.
    if (dynamic_cast<const Image*>(&c))
        kind = Kind::Image;
    else if (dynamic_cast<const Text*>(&c))
        kind = Kind::Text;
    else if (dynamic_cast<const RawImage*>(&c))
        kind = Kind::RawImage;
    else if (dynamic_cast<const Graphic*>(&c))
        kind = Kind::Graphic;
    else if (dynamic_cast<const CanvasGroup*>(&c))
        kind = Kind::Group;
    else if (dynamic_cast<const Mask*>(&c))
        kind = Kind::Mask;
    else if (dynamic_cast<const RectMask2D*>(&c))
        kind = Kind::RectMask;
    kinds.emplace(type, kind);
    return kind;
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

// No rectangle means no limit, so an empty overlap must stay a rectangle. For x ranges 0 to 100
// and 150 to 200 the result starts at 150 with width 0, and Clip then drops every upright quad.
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
    // Also keeps the divisions in the two lambdas below away from a zero width or height.
    if (x1 <= x0 || y1 <= y0) return false;
    const float cx0 = std::max(x0, clip->XMin()), cx1 = std::min(x1, clip->XMax());
    const float cy0 = std::max(y0, clip->YMin()), cy1 = std::min(y1, clip->YMax());
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    const float u0 = uvs[0].x, u1 = uvs[2].x, v0 = uvs[0].y, v1 = uvs[1].y;
    // Maps a cut edge back to its texture coordinate: for a quad from x 0 to 200 with u 0 to 1, a
    // clip starting at 50 gives u 0.25, so the picture is cut rather than squeezed.
    const auto u = [&](float x) { return u0 + (u1 - u0) * (x - x0) / (x1 - x0); };
    const auto v = [&](float y) { return v0 + (v1 - v0) * (y - y0) / (y1 - y0); };
    corners = {Vector2(cx0, cy0), Vector2(cx0, cy1), Vector2(cx1, cy1), Vector2(cx1, cy0)};
    uvs = {Vector2(u(cx0), v(cy0)), Vector2(u(cx0), v(cy1)), Vector2(u(cx1), v(cy1)),
           Vector2(u(cx1), v(cy0))};
    return true;
}

// The point at fractions (s, t) of a placed rectangle (its corners may be turned or skewed).
Vector2 Place(const std::array<Vector2, 4>& c, Vector2 p) {
    // Goes from corner 0 along its two edges and never reads corner 2, so the rectangle is taken
    // to be a parallelogram: (0, 0) gives corner 0 and (1, 1) the corner opposite.
    return c[0] + (c[3] - c[0]) * p.x + (c[1] - c[0]) * p.y;
}

}  // namespace

void CanvasDrawer::Build() {
    std::vector<Ref<Canvas>> roots;
    for (const Ref<Canvas>& canvas : Canvas::ActiveCanvases())
        if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) roots.push_back(canvas);
    // Must be stable: canvases with equal orders keep the sequence ActiveCanvases gave them.
    std::stable_sort(roots.begin(), roots.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        return a->EffectiveSortingOrder() < b->EffectiveSortingOrder();
    });
    for (const Ref<Canvas>& canvas : roots) {
        // Looked up once a canvas: every graphic under it shares the camera and the groups above.
        eventCamera = canvas->EventCamera();
        const GameObject& root = *canvas->gameObject().Get();
        // Walk multiplies in the groups on the root object itself, so the starting alpha is taken
        // from its parent; taking it from the root would count those groups twice.
        const Transform* parent = root.TransformPtr()->parent().Get();
        const GameObject* above = parent != nullptr ? parent->gameObject().Get() : nullptr;
        Walk(root, *canvas, std::nullopt, above != nullptr ? CanvasGroup::EffectiveAlpha(*above) : 1.0f);
    }
}

void CanvasDrawer::SetState(int level, QuadBatch::StencilOp op, bool colour,
                            const std::optional<Rect>& clip) {
    batch.SetState(QuadBatch::State{level, op, colour, clip});
}

// Draws one object and then its children, depth first. The clip and alpha are copies, so what a
// child narrows or fades does not reach its siblings.
void CanvasDrawer::Walk(const GameObject& object, const Canvas& canvas, std::optional<Rect> clip,
                        float alpha) {
    if (!object.activeInHierarchy()) return;
    // One pass over the components: the rect, the masks, the alpha groups and the graphics.
    const RectTransform* rect = dynamic_cast<const RectTransform*>(object.TransformPtr());
    const Mask* mask = nullptr;
    const RectMask2D* rectMask = nullptr;
    // Start of this object's run in the shared list. Children append behind the run and cut the
    // list back to their own start, so it is still intact when a mask draws its shape a second
    // time. Indices are kept because the vector may reallocate meanwhile.
    const std::size_t firstGraphic = graphics.size();
    float own = 1.0f;
    bool ignoreParents = false;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component* c = object.GetComponentAt(i).Get();
        if (c == nullptr || !c->IsAlive() || c == object.TransformPtr()) continue;
        const Kind kind = KindOf(*c);
        if (kind == Kind::Image || kind == Kind::Text || kind == Kind::RawImage || kind == Kind::Graphic) {
            const auto* g = static_cast<const Graphic*>(c);
            if (g->enabled()) graphics.push_back({g, kind});
        } else if (kind == Kind::Group) {
            const auto* group = static_cast<const CanvasGroup*>(c);
            if (group->enabled())
                own *= group->alpha, ignoreParents = ignoreParents || group->ignoreParentGroups;
        } else if (kind == Kind::Mask) {
            const auto* m = static_cast<const Mask*>(c);
            if (!mask && m->enabled()) mask = m;
        } else if (kind == Kind::RectMask) {
            const auto* r = static_cast<const RectMask2D*>(c);
            if (!rectMask && r->enabled()) rectMask = r;
        }
    }
    // With 0.5 from above and a group of 0.8 here the result is 0.4, or 0.8 when any enabled group
    // on this object ignores its parents.
    alpha = ignoreParents ? own : alpha * own;
    const std::size_t endGraphic = graphics.size();
    // Decided once, before the level changes, so that each push gets its pop. At level 255, or
    // without a RectTransform, the mask has no effect and its graphics take the ordinary path, if
    // there is a rect to draw them in.
    const bool stencils = mask != nullptr && rect != nullptr && stencilLevel < 255;
    // Used for both push and pop, so the two cover the same shape under the same clip. The level
    // is read at the call: n when pushing, n + 1 when popping.
    const auto drawShape = [&](QuadBatch::StencilOp op, bool colour) {
        SetState(stencilLevel, op, colour, clip);
        for (std::size_t g = firstGraphic; g < endGraphic; ++g)
            AddGraphic(*graphics[g].first, graphics[g].second, *rect, canvas, clip, alpha, true);
        // A mask without an enabled graphic uses its whole rectangle as the shape.
        if (firstGraphic == endGraphic)
            batch.Add(textures.White(), ScreenCorners(*rect, eventCamera), {}, Color(1, 1, 1, 1));
    };
    if (stencils) {
        // The shape raises the stencil inside the masks around it; shown or not.
        drawShape(QuadBatch::StencilOp::Push, mask->showMaskGraphic);
        ++stencilLevel;
    } else if (rect != nullptr) {
        // The state on entry is already (this level, test, colour, this clip): the parent left it.
        for (std::size_t g = firstGraphic; g < endGraphic; ++g)
            AddGraphic(*graphics[g].first, graphics[g].second, *rect, canvas, clip, alpha);
    }
    // A rect mask narrows the clip for the children only; the object's own graphics were drawn
    // with the outer one. A turned mask clips to the upright box around its corners.
    std::optional<Rect> inner = clip;
    if (rectMask != nullptr && rect != nullptr)
        inner = Intersect(clip, Bounds(ScreenCorners(*rect, eventCamera)));
    const Transform& node = *object.TransformPtr();
    // Each child leaves this same state behind it, so it is set once for all of them.
    if (node.childCount() > 0) SetState(stencilLevel, QuadBatch::StencilOp::Test, true, inner);
    for (int i = 0; i < node.childCount(); ++i) {
        const Transform* child = node.GetChild(i).Get();
        if (child == nullptr || child->gameObject().Get() == nullptr) continue;
        Walk(*child->gameObject().Get(), canvas, inner, alpha);
    }
    if (stencils) {
        // The same shape lowers the stencil again, so later siblings are not masked by it.
        drawShape(QuadBatch::StencilOp::Pop, false);
        --stencilLevel;
    }
    graphics.resize(firstGraphic);
    // Restores what the parent's child loop counts on. An inactive object returns before touching
    // the state, so the same holds for it.
    SetState(stencilLevel, QuadBatch::StencilOp::Test, true, clip);
}

void CanvasDrawer::AddGraphic(const Graphic& graphic, Kind kind, const RectTransform& rect,
                              const Canvas& canvas, const std::optional<Rect>& clip, float groupAlpha,
                              bool shape) {
    const Color c = graphic.color, t = graphic.tint;
    // The colour, the tint, the renderer's alpha and the group alpha all multiply, so a zero in
    // any of them hides an ordinary graphic.
    Color color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * graphic.rendererAlpha * groupAlpha);
    if (shape) color.a = 1.0f;  // a mask's shape counts where its sprite is, whatever its colour
    // A mask's shape never stops here, since its alpha was just set to 1; a fully faded mask still
    // raises and lowers the stencil.
    if (color.a <= 0.0f) return;
    std::array<Vector2, 4> corners = ScreenCorners(rect, eventCamera);
    if (kind == Kind::Image)
        return AddImage(static_cast<const Image&>(graphic), rect, &canvas, corners, clip, color);
    if (kind == Kind::Text) {
        const auto* text = static_cast<const Text*>(&graphic);
        // Laid out in the rect's own frame, so a turned rect turns its text at its own size.
        const float localWidth = rect.rect().width;
        // Measured along the bottom edge, so turning does not change it: a rect 200 units wide
        // that spans 400 pixels on screen gives a text scale of 2.
        const Vector2 across = corners[3] - corners[0];
        const float screenWidth = std::sqrt(across.x * across.x + across.y * across.y);
        if (font && localWidth > 0.0f)
            TextDrawer::Add(batch, *font, *text, corners, screenWidth / localWidth, color, clip);
        return;
    }
    std::array<Vector2, 4> uvs = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    unsigned texture = textures.White();
    if (kind == Kind::RawImage) {
        const auto* raw = static_cast<const RawImage*>(&graphic);
        const Rect uv = raw->uvRect;
        uvs = {Vector2(uv.x, uv.y), Vector2(uv.x, uv.y + uv.height),
               Vector2(uv.x + uv.width, uv.y + uv.height), Vector2(uv.x + uv.width, uv.y)};
        texture = textures.Get(raw->texture);
    }
    // May shrink the corners and the texture coordinates in place, so it has to run before both
    // are added.
    if (!Clip(corners, uvs, clip)) return;
    batch.Add(texture, corners, uvs, color);
}

// Without a sprite the input keeps its default texture area, border and tile, and the geometry is
// filled from the white texture in the image's colour.
void CanvasDrawer::AddImage(const Image& image, const RectTransform& rect, const Canvas* canvas,
                            const std::array<Vector2, 4>& corners, const std::optional<Rect>& clip,
                            Color color) {
    ImageGeometry::Input input;
    input.size = Vector2(rect.rect().width, rect.rect().height);
    unsigned texture = textures.White();
    if (const Sprite* sprite = image.activeSprite().Get(); sprite != nullptr && sprite->texture()) {
        const Ref<Texture2D> source = sprite->texture();
        const Rect area = sprite->rect();
        // At least 1, so that a texture without a size does not divide by zero.
        const float w = float(std::max(1, source->width())), h = float(std::max(1, source->height()));
        // The sprite's pixel area as fractions of its texture: 64 pixels starting at 128 in a
        // texture 256 wide give a start of 0.5 and a width of 0.25.
        input.uv = Rect(area.x / w, area.y / h, area.width / w, area.height / h);
        // Canvas units per sprite pixel, as the canvas's reference resolution says.
        const float reference = canvas != nullptr ? canvas->referencePixelsPerUnit : 100.0f;
        const float perPixel =
            reference /
            std::max(sprite->pixelsPerUnit() * std::max(image.pixelsPerUnitMultiplier, 1e-3f), 1e-3f);
        // With a reference of 100, a sprite of 100 pixels per unit and a multiplier of 2, one
        // pixel takes 0.5 units, so a 10 pixel border becomes 5. The floors of 1e-3 above keep
        // zero or negative settings from dividing by zero or flipping the sign.
        input.border = sprite->border() * perPixel;
        input.tile = Vector2(area.width, area.height) * perPixel;
        texture = textures.Get(source);
    }
    parts.clear();
    ImageGeometry::Build(image, input, parts);
    for (const ImageGeometry::Quad& part : parts) {
        std::array<Vector2, 4> placed;
        // Part corners are fractions of the rectangle, so sliced and tiled pieces turn and skew
        // along with it.
        for (int i = 0; i < 4; ++i) placed[std::size_t(i)] = Place(corners, part.corners[std::size_t(i)]);
        // A copy, because Clip rewrites the coordinates. Each part is cut on its own, and one that
        // falls outside is skipped while the rest still draw.
        std::array<Vector2, 4> uvs = part.uvs;
        if (!Clip(placed, uvs, clip)) continue;
        batch.Add(texture, placed, uvs, color);
    }
}
