#include "engine/platform/GuiAreaDrawer.h"

#include <array>
#include <string>

#include "engine/platform/FontAtlas.h"
#include "engine/platform/QuadBatch.h"
#include "engine/platform/TextureCache.h"
#include "engine/ui/GUI.h"
#include "engine/ui/TextMetrics.h"

namespace {

constexpr float Padding = 4.0f;
const Color BoxColor(0.0f, 0.0f, 0.0f, 0.6f);
const Color TextColor(1.0f, 1.0f, 1.0f, 1.0f);

std::array<Vector2, 4> Corners(float left, float bottom, float right, float top) {
    return {Vector2(left, bottom), Vector2(left, top), Vector2(right, top), Vector2(right, bottom)};
}

}  // namespace

void GuiAreaDrawer::Build(int targetHeight) {
    const std::array<Vector2, 4> plainUvs = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    const float scale = FontPixels / FontAtlas::BakedPixels;
    const float lineHeight = FontPixels * 1.2f;
    for (const GUI::Area& area : GUI::Areas()) {
        // The areas are placed from the top left; the batch counts from the bottom left.
        const float left = area.rect.XMin(), right = area.rect.XMax();
        const float top = float(targetHeight) - area.rect.YMin();
        const float bottom = float(targetHeight) - area.rect.YMax();
        // An area with nothing to read (an overlay whose log is off) leaves the game uncovered.
        if (right <= left || top <= bottom || area.text.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        batch.Add(textures.White(), Corners(left, bottom, right, top), plainUvs, BoxColor);
        if (font == nullptr) continue;
        const float lineStart = left + Padding, lineEnd = right - Padding;
        float pen = lineStart;
        float baseline = top - Padding - font->ascent() * scale;
        for (char32_t c : TextMetrics::DecodeUtf8(area.text)) {
            const FontAtlas::Glyph& glyph = font->Get(c);
            const bool wraps = c != U'\n' && pen > lineStart && pen + glyph.advance * scale > lineEnd;
            if (c == U'\n' || wraps) {
                pen = lineStart;
                baseline -= lineHeight;
            }
            // Lines that would reach below the box are not drawn.
            if (baseline - (lineHeight - font->ascent() * scale) < bottom + Padding) break;
            if (c == U'\n') continue;
            if (glyph.x1 > glyph.x0) {
                batch.Add(font->texture(),
                          Corners(pen + glyph.x0 * scale, baseline + glyph.y0 * scale, pen + glyph.x1 * scale,
                                  baseline + glyph.y1 * scale),
                          {Vector2(glyph.u0, glyph.v0), Vector2(glyph.u0, glyph.v1),
                           Vector2(glyph.u1, glyph.v1), Vector2(glyph.u1, glyph.v0)},
                          TextColor);
            }
            pen += glyph.advance * scale;
        }
    }
}
