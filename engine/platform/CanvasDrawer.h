#pragma once
#include <optional>

#include "engine/core/Rect.h"
#include "engine/scene/Ref.h"

class Canvas;
class FontAtlas;
class Graphic;
class QuadBatch;
class TextureCache;
class Transform;

// Turns the enabled root canvases into quads, in sorting order (ties in enable order), each tree
// depth first in sibling order so later siblings draw on top. Images draw their sprite's part of
// its texture (filled images cut horizontally or vertically to the fill amount), raw images their
// texture's uvRect, texts their glyphs (TextDrawer), other graphics their rectangle in
// their colour.
// Masks and rect masks clip
// what is below them to their screen rectangle; a mask hides its own graphic unless it shows it.
class CanvasDrawer {
public:
    // Without a font, texts are not drawn.
    CanvasDrawer(QuadBatch& batch, TextureCache& textures, const FontAtlas* font)
        : batch(batch), textures(textures), font(font) {}
    // Adds every canvas's quads to the batch.
    void Build();

private:
    void Walk(const Ref<Transform>& node, const Ref<Canvas>& canvas, std::optional<Rect> clip);
    void AddGraphic(const Graphic& graphic, const Ref<Canvas>& canvas, const std::optional<Rect>& clip);

    QuadBatch& batch;
    TextureCache& textures;
    const FontAtlas* font;
};
