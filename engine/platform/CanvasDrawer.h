#pragma once
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/platform/ImageGeometry.h"
#include "engine/platform/QuadBatch.h"
#include "engine/scene/Ref.h"

class Camera;
class Canvas;
class GameObject;
class RectTransform;
class FontAtlas;
class Graphic;
class Image;
class TextureCache;
class Transform;

// Turns the enabled root canvases into quads, in sorting order (ties in enable order), each tree
// depth first in sibling order so later siblings draw on top. Images draw their sprite's part of
// its texture as simple, sliced, tiled or filled geometry (ImageGeometry), raw images their
// texture's uvRect, texts their glyphs (TextDrawer), other graphics their rectangle in their
// colour.
// Rect masks clip what is below them to their screen rectangle. Masks clip by the stencil to
// their graphic's shape (where its sprite is not transparent), nested masks to the overlap of
// all; a mask hides its own graphic unless it shows it.
class CanvasDrawer {
public:
    // What a component is to the drawer.
    enum class Kind { Other, Image, Text, RawImage, Graphic, Group, Mask, RectMask };

    // Without a font, texts are not drawn.
    CanvasDrawer(QuadBatch& batch, TextureCache& textures, const FontAtlas* font)
        : batch(batch), textures(textures), font(font) {}
    // Adds every canvas's quads to the batch.
    void Build();

private:
    // `alpha`: the alpha groups' product down to the object's parent.
    void Walk(const GameObject& object, const Canvas& canvas, std::optional<Rect> clip, float alpha);
    // `shape`: drawn into the stencil as a mask, whatever its colour's alpha.
    void AddGraphic(const Graphic& graphic, Kind kind, const RectTransform& rect, const Canvas& canvas,
                    const std::optional<Rect>& clip, float groupAlpha, bool shape = false);
    void AddImage(const Image& image, const RectTransform& rect, const Canvas* canvas,
                  const std::array<Vector2, 4>& corners, const std::optional<Rect>& clip, Color color);
    void SetState(int level, QuadBatch::StencilOp op, bool colour, const std::optional<Rect>& clip);

    QuadBatch& batch;
    TextureCache& textures;
    const FontAtlas* font;
    int stencilLevel = 0;  // masks around the node being walked
    std::vector<ImageGeometry::Quad> parts;
    std::vector<std::pair<const Graphic*, Kind>> graphics;  // of the objects being walked, a run per depth
    Ref<Camera> eventCamera;                                // of the canvas being walked
};
