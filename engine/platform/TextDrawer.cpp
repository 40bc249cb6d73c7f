#include "engine/platform/TextDrawer.h"

#include "engine/ui/TextMetrics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/FontAtlas.h"
#include "engine/platform/QuadBatch.h"
#include "engine/ui/Text.h"

namespace {

float Width(const FontAtlas& font, std::u32string_view line, float scale) {
    float width = 0.0f;
    for (char32_t c : line) width += font.Get(c).advance * scale;
    return width;
}

std::vector<std::u32string> Lines(const FontAtlas& font, const std::u32string& text, float scale,
                                  float wrapWidth) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t newline = std::min(text.find(U'\n', start), text.size());
        std::u32string paragraph = text.substr(start, newline - start);
        while (wrapWidth > 0.0f && Width(font, paragraph, scale) > wrapWidth) {
            // At the last space that keeps the line inside the width; a longer word breaks inside.
            std::size_t space = 0;
            float width = 0.0f;
            std::size_t fits = 0;
            for (std::size_t i = 0; i < paragraph.size(); ++i) {
                width += font.Get(paragraph[i]).advance * scale;
                if (width > wrapWidth) break;
                fits = i + 1;
                if (paragraph[i] == U' ') space = i;
            }
            if (space > 0) {
                lines.push_back(paragraph.substr(0, space));
                paragraph.erase(0, space + 1);
            } else {
                const std::size_t cut = std::max<std::size_t>(fits, 1);
                lines.push_back(paragraph.substr(0, cut));
                paragraph.erase(0, cut);
            }
        }
        lines.push_back(paragraph);
        start = newline + 1;
    }
    return lines;
}

}  // namespace

void TextDrawer::Add(QuadBatch& batch, const FontAtlas& font, const Text& text, Rect area,
                     float unitsToPixels, Color color, const std::optional<Rect>& clip) {
    const float pixelSize = float(text.EffectiveFontSize()) * unitsToPixels;
    if (pixelSize <= 0.0f) return;
    const float scale = pixelSize / FontAtlas::BakedPixels;
    area.x += text.margin.x * unitsToPixels;
    area.width -= (text.margin.x + text.margin.z) * unitsToPixels;
    area.y += text.margin.w * unitsToPixels;
    area.height -= (text.margin.y + text.margin.w) * unitsToPixels;
    const bool wrap = text.horizontalOverflow == Text::HorizontalOverflow::Wrap;
    auto lines = Lines(font, TextMetrics::DecodeUtf8(text.VisibleText()), scale, wrap ? area.width : 0.0f);
    const float lineHeight = pixelSize * 1.2f * text.lineSpacing;
    const bool truncate = text.verticalOverflow == Text::VerticalOverflow::Truncate;
    // Truncation keeps the lines that fit; the block of those is then aligned.
    if (truncate && lineHeight > 0.0f) {
        const auto fitting = std::size_t(std::max(0.0f, (area.height + 0.5f) / lineHeight));
        if (lines.size() > fitting) lines.resize(fitting);
    }
    const float blockHeight = lineHeight * float(lines.size());
    const int anchor = static_cast<int>(text.alignment);
    const float across = float(anchor % 3) * 0.5f, down = float(anchor / 3) * 0.5f;
    float top = area.YMax() - (area.height - blockHeight) * down;
    for (const std::u32string& line : lines) {
        float pen = area.x + (area.width - Width(font, line, scale)) * across;
        const float baseline = top - (lineHeight - pixelSize) * 0.5f - font.ascent() * scale;
        for (char32_t c : line) {
            const FontAtlas::Glyph& g = font.Get(c);
            if (g.x1 > g.x0) {
                std::array<Vector2, 4> corners = {Vector2(pen + g.x0 * scale, baseline + g.y0 * scale),
                                                  Vector2(pen + g.x0 * scale, baseline + g.y1 * scale),
                                                  Vector2(pen + g.x1 * scale, baseline + g.y1 * scale),
                                                  Vector2(pen + g.x1 * scale, baseline + g.y0 * scale)};
                std::array<Vector2, 4> uvs = {Vector2(g.u0, g.v0), Vector2(g.u0, g.v1), Vector2(g.u1, g.v1),
                                              Vector2(g.u1, g.v0)};
                bool visible = true;
                if (clip) {
                    visible = corners[0].x < clip->XMax() && corners[2].x > clip->XMin() &&
                              corners[0].y < clip->YMax() && corners[1].y > clip->YMin();
                }
                if (visible) batch.Add(font.texture(), corners, uvs, color);
            }
            pen += g.advance * scale;
        }
        top -= lineHeight;
    }
}
