/*
 * Turns the frame's GUI areas into quads for the shared batch: a dark box first, then the glyphs
 * of its text over it. `Build` flips each area to bottom-up coordinates, decodes its text, lets
 * `Lines` wrap it to the padded width and walks a pen along each line. Wrapping and drawing add up
 * the same scaled advances, so a change to one needs the same change in the other.
 */
#include "engine/platform/GuiAreaDrawer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/platform/FontAtlas.h"
#include "engine/platform/QuadBatch.h"
#include "engine/platform/TextureCache.h"
#include "engine/ui/GUI.h"
#include "engine/ui/TextMetrics.h"

namespace {

constexpr float Padding = 4.0f;
const Color BoxColor(0.0f, 0.0f, 0.0f, 0.6f);
const Color TextColor(1.0f, 1.0f, 1.0f, 1.0f);

// Bottom left, top left, top right, bottom right; the texture coordinates passed with it follow
// this order.
std::array<Vector2, 4> Corners(float left, float bottom, float right, float top) {
    return {Vector2(left, bottom), Vector2(left, top), Vector2(right, top), Vector2(right, bottom)};
}

// The text's lines: broken at newlines, and where a line passes the width at its last space (a
// longer word breaks inside).
std::vector<std::u32string> Lines(const FontAtlas& font, const std::u32string& text, float scale,
                                  float width) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // Runs once more when `start` equals the size, so text ending in a newline gets a last empty
    // line and empty text gives one line.
    while (start <= text.size()) {
        const std::size_t newline = std::min(text.find(U'\n', start), text.size());
        std::u32string rest = text.substr(start, newline - start);
        bool broken = false;
        while (!rest.empty()) {
            float pen = 0.0f;
            std::size_t fits = 0, space = 0;
            for (; fits < rest.size(); ++fits) {
                pen += font.Get(rest[fits]).advance * scale;
                // The first character is taken even when it is wider than the box; otherwise
                // nothing would be cut and the loop would not end.
                if (pen > width && fits > 0) break;
                if (rest[fits] == U' ') space = fits;
            }
            if (fits == rest.size()) break;
            // If "hello world" overflows at the "r", `fits` is 8 and `space` is 5: "hello" is cut
            // off, the space dropped, and "world" goes on. A space at index 0 does not count as a
            // break.
            const std::size_t cut = space > 0 ? space : fits;
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, space > 0 ? cut + 1 : cut);
            broken = true;
        }
        if (!rest.empty() || !broken) lines.push_back(rest);  // an empty paragraph is an empty line
        start = newline + 1;
    }
    return lines;
}

}  // namespace

void GuiAreaDrawer::Build(int targetHeight) {
    const std::array<Vector2, 4> plainUvs = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    const float scale = FontPixels / FontAtlas::BakedPixels;
    const float lineHeight = FontPixels * 1.2f;
    for (const GUI::Area& area : GUI::Areas()) {
        // The areas are placed from the top left; the batch counts from the bottom left.
        const float left = area.rect.XMin(), right = area.rect.XMax();
        // On a target 600 high, an area starting 10 from the top has its top edge at 590.
        const float top = float(targetHeight) - area.rect.YMin();
        const float bottom = float(targetHeight) - area.rect.YMax();
        // An area with nothing to read (an overlay whose log is off) leaves the game uncovered.
        if (right <= left || top <= bottom || area.text.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        batch.Add(textures.White(), Corners(left, bottom, right, top), plainUvs, BoxColor);
        if (font == nullptr) continue;
        const float ascent = font->ascent() * scale;
        // Puts the top of the tallest letters exactly one padding below the box's edge.
        float baseline = top - Padding - ascent;
        for (const std::u32string& line :
             Lines(*font, TextMetrics::DecodeUtf8(area.text), scale, right - left - 2.0f * Padding)) {
            // Lines that would reach below the box are not drawn.
            if (baseline - (lineHeight - ascent) < bottom + Padding) break;
            float pen = left + Padding;
            for (char32_t c : line) {
                const FontAtlas::Glyph& glyph = font->Get(c);
                // Glyphs without width, such as the space, add no quad but still move the pen.
                if (glyph.x1 > glyph.x0) {
                    batch.Add(font->texture(),
                              Corners(pen + glyph.x0 * scale, baseline + glyph.y0 * scale,
                                      pen + glyph.x1 * scale, baseline + glyph.y1 * scale),
                              {Vector2(glyph.u0, glyph.v0), Vector2(glyph.u0, glyph.v1),
                               Vector2(glyph.u1, glyph.v1), Vector2(glyph.u1, glyph.v0)},
                              TextColor);
                }
                pen += glyph.advance * scale;
            }
            baseline -= lineHeight;
        }
    }
}
