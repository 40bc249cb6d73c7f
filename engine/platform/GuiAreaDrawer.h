#pragma once

class FontAtlas;
class QuadBatch;
class TextureCache;

// Draws the immediate-mode text areas recorded this frame (GUI::Areas) over everything else: each
// a translucent dark box with its text in white, lines broken at newlines and at the box's width,
// cut off at its bottom edge. An area whose text is blank draws nothing; without a font only the
// boxes are drawn.
class GuiAreaDrawer {
public:
    static constexpr float FontPixels = 16.0f;

    GuiAreaDrawer(QuadBatch& batch, TextureCache& textures, const FontAtlas* font)
        : batch(batch), textures(textures), font(font) {}
    // Adds the areas' quads to the batch, for a target of the given height in pixels.
    void Build(int targetHeight);

private:
    QuadBatch& batch;
    TextureCache& textures;
    const FontAtlas* font;
};
