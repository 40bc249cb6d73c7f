/*
 * Breaks styled characters into lines, places those lines in the text's rectangle and adds one
 * textured quad per visible glyph to a batch. Add decodes and parses the string, Lines splits the
 * result into index ranges over the same character array, and Add then walks these ranges from the
 * top line down with a pen moving right. Measuring and drawing use the same scaling of the font's
 * advances, so a line's measured width matches what is drawn. Positions stay in the rectangle's
 * frame, with y upwards, until a glyph's corners are mapped to the screen.
 */
#include "engine/platform/TextDrawer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/FontAtlas.h"
#include "engine/platform/QuadBatch.h"
#include "engine/platform/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"

namespace {

using Chars = std::vector<RichText::Char>;

// A range of indices into the character array. The newline or space that ended the line lies
// outside it, so it adds nothing to the width used for alignment.
struct Line {
    std::size_t first = 0, count = 0;
    float width = 0.0f;
    float size = 0.0f;  // the largest character's size in pixels
};

// Lines of characters: breaks at newlines and, with a wrap width, at the last space that keeps
// the line inside it (a longer word breaks inside).
std::vector<Line> Lines(const FontAtlas& font, const Chars& chars, float unitsToPixels, float wrapWidth) {
    const auto advance = [&](const RichText::Char& c) {
        return font.Get(c.code).advance * c.size * unitsToPixels / FontAtlas::BakedPixels;
    };
    std::vector<Line> lines;
    Line line;
    // SIZE_MAX means the current line has no space to break at yet.
    std::size_t lastSpace = SIZE_MAX;
    // Closes the line before `end` and starts another at `next`; characters between the two are
    // dropped. Width and size are summed afresh here because the running width may already include
    // part of a word that moves down.
    const auto finish = [&](std::size_t end, std::size_t next) {
        line.count = end - line.first;
        line.width = 0.0f;
        line.size = 0.0f;
        for (std::size_t k = line.first; k < end; ++k) {
            line.width += advance(chars[k]);
            line.size = std::max(line.size, chars[k].size * unitsToPixels);
        }
        lines.push_back(line);
        line = Line{next};
        lastSpace = SIZE_MAX;
    };
    float width = 0.0f;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].code == U'\n') {
            finish(i, i + 1);
            width = 0.0f;
            continue;
        }
        const float a = advance(chars[i]);
        // The test on line.first leaves at least one character on a line, so a wrap width narrower
        // than a glyph still makes progress.
        if (wrapWidth > 0.0f && width + a > wrapWidth && i > line.first) {
            if (chars[i].code == U' ') {
                finish(i, i + 1);
                width = 0.0f;
                continue;
            }
            // The word begun after the last space moves down whole, and its characters already
            // passed are measured again. With 10-pixel characters and a wrap width of 40, "ab cd"
            // overflows at "d": the line becomes "ab", the width restarts at 10 for "c", and "d"
            // makes it 20.
            if (lastSpace != SIZE_MAX) {
                const std::size_t resume = lastSpace + 1;
                finish(lastSpace, resume);
                width = 0.0f;
                for (std::size_t k = resume; k < i; ++k) width += advance(chars[k]);
            } else {
                finish(i, i);
                width = 0.0f;
            }
        }
        if (chars[i].code == U' ') lastSpace = i;
        width += a;
    }
    // Runs for empty input too, so an empty text or a trailing newline yields an empty line that
    // still takes up height.
    finish(chars.size(), chars.size());
    return lines;
}

float FrameSideLength(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

void TextDrawer::Add(QuadBatch& batch, const FontAtlas& font, const Text& text,
                     const std::array<Vector2, 4>& corners, float unitsToPixels, Color color,
                     const std::optional<Rect>& clip) {
    const float baseUnits = float(text.EffectiveFontSize());
    if (baseUnits * unitsToPixels <= 0.0f) return;
    // The layout runs in the rectangle's frame (pixels from its bottom-left corner, along its
    // sides); each glyph's corners are placed on the screen from there.
    const Vector2 origin = corners[0];
    const Vector2 across = corners[3] - corners[0], up = corners[1] - corners[0];
    Rect area(0, 0, FrameSideLength(across), FrameSideLength(up));
    if (area.width <= 0.0f || area.height <= 0.0f) return;
    // Screen steps for one pixel along the rectangle's sides. They have unit length, so turning
    // the rectangle does not resize the glyphs.
    const Vector2 perX = across * (1.0f / area.width), perY = up * (1.0f / area.height);
    const auto place = [&](float x, float y) { return origin + perX * x + perY * y; };
    area.x += text.margin.x * unitsToPixels;
    area.width -= (text.margin.x + text.margin.z) * unitsToPixels;
    area.y += text.margin.w * unitsToPixels;
    area.height -= (text.margin.y + text.margin.w) * unitsToPixels;
    const Chars chars =
        RichText::Parse(TextMetrics::DecodeUtf8(text.text()), color, baseUnits, text.supportRichText);
    const bool wrap = text.horizontalOverflow == Text::HorizontalOverflow::Wrap;
    auto lines = Lines(font, chars, unitsToPixels, wrap ? area.width : 0.0f);
    // An empty line is as tall as the text's own size.
    const auto lineHeight = [&](const Line& l) {
        return std::max(l.size, baseUnits * unitsToPixels) * TextMetrics::LineHeightPerEm * text.lineSpacing;
    };
    // Truncation keeps the lines that fit; the block of those is then aligned.
    float blockHeight = 0.0f;
    std::size_t kept = 0;
    for (const Line& l : lines) {
        const float h = lineHeight(l);
        // The half pixel of slack keeps a line that exceeds the area merely by rounding. The first
        // line that does not fit ends the block, even if a later, smaller one would.
        if (text.verticalOverflow == Text::VerticalOverflow::Truncate && blockHeight + h > area.height + 0.5f)
            break;
        blockHeight += h;
        ++kept;
    }
    lines.resize(kept);
    // The alignment value counts through three columns, then three rows: 5 gives column 2 and row
    // 1, so alongLine is 1 (right) and down is 0.5 (middle).
    const int anchor = static_cast<int>(text.alignment);
    const float alongLine = float(anchor % 3) * 0.5f, down = float(anchor / 3) * 0.5f;
    // The spare height is split by `down`: a 40-pixel block centred in 100 pixels starts 30 below
    // the top. A taller block makes the spare height negative and sticks out above and below when
    // centred.
    float top = area.YMax() - (area.height - blockHeight) * down;
    for (const Line& line : lines) {
        const float height = lineHeight(line);
        const float tallest = std::max(line.size, baseUnits * unitsToPixels);
        float pen = area.x + (area.width - line.width) * alongLine;
        // Line spacing beyond the tallest character is shared equally above and below it.
        // Characters of different sizes then stand on one baseline.
        const float baseline =
            top - (height - tallest) * 0.5f - font.ascent() * tallest / FontAtlas::BakedPixels;
        for (std::size_t k = line.first; k < line.first + line.count; ++k) {
            const RichText::Char& c = chars[k];
            const float scale = c.size * unitsToPixels / FontAtlas::BakedPixels;
            const FontAtlas::Glyph& g = font.Get(c.code);
            if (g.x1 > g.x0 && c.color.a > 0.0f) {
                const float left = pen + g.x0 * scale, right = pen + g.x1 * scale;
                const float low = baseline + g.y0 * scale, high = baseline + g.y1 * scale;
                const std::array<Vector2, 4> quad = {place(left, low), place(left, high), place(right, high),
                                                     place(right, low)};
                const std::array<Vector2, 4> uvs = {Vector2(g.u0, g.v0), Vector2(g.u0, g.v1),
                                                    Vector2(g.u1, g.v1), Vector2(g.u1, g.v0)};
                bool visible = true;
                if (clip) {
                    // The glyph may be turned, so its bounding box is tested; a box that touches
                    // the clip is drawn whole.
                    float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
                    for (const Vector2& q : quad) {
                        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
                        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
                    }
                    visible = minX < clip->XMax() && maxX > clip->XMin() && minY < clip->YMax() &&
                              maxY > clip->YMin();
                }
                if (visible) batch.Add(font.texture(), quad, uvs, c.color);
            }
            // The pen moves on for spaces, transparent characters and clipped glyphs as well,
            // which keeps the rest of the line in place.
            pen += g.advance * scale;
        }
        top -= height;
    }
}
