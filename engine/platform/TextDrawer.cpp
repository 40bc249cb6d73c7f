#include "engine/platform/TextDrawer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/FontAtlas.h"
#include "engine/platform/QuadBatch.h"
#include "engine/platform/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"

namespace {

using Chars = std::vector<RichText::Char>;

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
    std::size_t lastSpace = SIZE_MAX;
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
        if (wrapWidth > 0.0f && width + a > wrapWidth && i > line.first) {
            if (chars[i].code == U' ') {
                finish(i, i + 1);
                width = 0.0f;
                continue;
            }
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
    finish(chars.size(), chars.size());
    return lines;
}

}  // namespace

void TextDrawer::Add(QuadBatch& batch, const FontAtlas& font, const Text& text, Rect area,
                     float unitsToPixels, Color color, const std::optional<Rect>& clip) {
    const float baseUnits = float(text.EffectiveFontSize());
    if (baseUnits * unitsToPixels <= 0.0f) return;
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
        if (text.verticalOverflow == Text::VerticalOverflow::Truncate && blockHeight + h > area.height + 0.5f)
            break;
        blockHeight += h;
        ++kept;
    }
    lines.resize(kept);
    const int anchor = static_cast<int>(text.alignment);
    const float across = float(anchor % 3) * 0.5f, down = float(anchor / 3) * 0.5f;
    float top = area.YMax() - (area.height - blockHeight) * down;
    for (const Line& line : lines) {
        const float height = lineHeight(line);
        const float tallest = std::max(line.size, baseUnits * unitsToPixels);
        float pen = area.x + (area.width - line.width) * across;
        const float baseline =
            top - (height - tallest) * 0.5f - font.ascent() * tallest / FontAtlas::BakedPixels;
        for (std::size_t k = line.first; k < line.first + line.count; ++k) {
            const RichText::Char& c = chars[k];
            const float scale = c.size * unitsToPixels / FontAtlas::BakedPixels;
            const FontAtlas::Glyph& g = font.Get(c.code);
            if (g.x1 > g.x0 && c.color.a > 0.0f) {
                const std::array<Vector2, 4> corners = {Vector2(pen + g.x0 * scale, baseline + g.y0 * scale),
                                                        Vector2(pen + g.x0 * scale, baseline + g.y1 * scale),
                                                        Vector2(pen + g.x1 * scale, baseline + g.y1 * scale),
                                                        Vector2(pen + g.x1 * scale, baseline + g.y0 * scale)};
                const std::array<Vector2, 4> uvs = {Vector2(g.u0, g.v0), Vector2(g.u0, g.v1),
                                                    Vector2(g.u1, g.v1), Vector2(g.u1, g.v0)};
                const bool visible = !clip || (corners[0].x < clip->XMax() && corners[2].x > clip->XMin() &&
                                               corners[0].y < clip->YMax() && corners[1].y > clip->YMin());
                if (visible) batch.Add(font.texture(), corners, uvs, c.color);
            }
            pen += g.advance * scale;
        }
        top -= height;
    }
}
