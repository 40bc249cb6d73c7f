/*
 * Estimates how much room a string takes, from character advances and a line height proportional
 * to the font size. Measure splits the text at newlines, a wrapping helper turns each paragraph
 * into line widths, and the widest line and the number of lines give the size. BestFitSize repeats
 * that for falling font sizes. The font's advance function is shared state for the whole process,
 * and setting it switches Measure to the helper that adds up decoded characters.
 */
#include "engine/ui/TextMetrics.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace TextMetrics {
namespace {

constexpr std::array<std::string_view, 9> RichTags = {"b",    "i", "color", "size", "material",
                                                      "quad", "u", "s",     "sub"};

// Compares only the name: "/color" loses its slash and "color=#fff" is cut at the equals sign, so
// both match "color". The match is case-sensitive, and an empty name matches nothing.
bool IsRichTag(std::string_view inner) {
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    const std::size_t end = inner.find_first_of("= ");
    const std::string_view name = inner.substr(0, end);
    return std::find(RichTags.begin(), RichTags.end(), name) != RichTags.end();
}

bool IsContinuationByte(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits identify them.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Widths of the lines of a paragraph wrapped at wrapWidth, in characters times the advance.
void WrapParagraph(std::string_view paragraph, float advance, float wrapWidth, std::vector<float>& lines) {
    if (wrapWidth <= 0.0f) {
        lines.push_back(static_cast<float>(CharacterCount(paragraph)) * advance);
        return;
    }
    // At least one character per line keeps the word-breaking loop below finite. The small
    // addition stops an exact quotient such as 35 / 7 from truncating to 4 through rounding.
    const int perLine = std::max(1, static_cast<int>(wrapWidth / advance + 1e-4f));
    int lineLength = 0;
    std::size_t position = 0;
    bool any = false;
    // The <= lets an empty paragraph run once and yield one line of width 0, so blank lines count
    // towards the height.
    while (position <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', position);
        if (space == std::string_view::npos) space = paragraph.size();
        int word = CharacterCount(paragraph.substr(position, space - position));
        // A word longer than a line is broken inside it.
        while (word > perLine) {
            // With 5 characters per line, a word of 12 gives lines of 5 and 5, and the remaining 2
            // start the next line.
            if (lineLength > 0) lines.push_back(static_cast<float>(lineLength) * advance);
            lines.push_back(static_cast<float>(perLine) * advance);
            word -= perLine;
            lineLength = 0;
        }
        // The 1 is the joining space: with 5 per line, "ab cd" needs 2 + 1 + 2 and fits, while "ab
        // cde" needs 6 and wraps.
        const int needed = lineLength == 0 ? word : lineLength + 1 + word;
        if (needed > perLine && lineLength > 0) {
            lines.push_back(static_cast<float>(lineLength) * advance);
            lineLength = word;
        } else {
            lineLength = needed;
        }
        any = true;
        position = space + 1;
    }
    if (any) lines.push_back(static_cast<float>(lineLength) * advance);
}

// WrapParagraphWithFont calls this without a check, so Measure must test it for null first.
AdvanceFunction fontAdvances = nullptr;

// As WrapParagraph, with each character's own advance from the font.
void WrapParagraphWithFont(std::string_view paragraph, float fontSize, float wrapWidth,
                           std::vector<float>& lines) {
    const std::u32string text = DecodeUtf8(paragraph);
    const float space = fontAdvances(U' ') * fontSize;
    float line = 0.0f;
    // Kept apart from the width because a line can hold an empty word, as after a leading space,
    // and still have width 0.
    bool lineEmpty = true;
    std::size_t position = 0;
    while (position <= text.size()) {
        std::size_t end = text.find(U' ', position);
        if (end == std::u32string::npos) end = text.size();
        float word = 0.0f;
        for (std::size_t i = position; i < end; ++i) word += fontAdvances(text[i]) * fontSize;
        if (wrapWidth > 0.0f && word > wrapWidth) {
            // A word longer than a line is broken inside it.
            if (!lineEmpty) lines.push_back(line);
            line = 0.0f;
            for (std::size_t i = position; i < end; ++i) {
                const float advance = fontAdvances(text[i]) * fontSize;
                // The line > 0 test puts a character wider than wrapWidth on a line of its own
                // instead of emitting an empty line before it.
                if (line > 0.0f && line + advance > wrapWidth) lines.push_back(line), line = 0.0f;
                line += advance;
            }
        } else {
            const float needed = lineEmpty ? word : line + space + word;
            if (wrapWidth > 0.0f && needed > wrapWidth + 1e-3f && !lineEmpty) {
                lines.push_back(line);
                line = word;
            } else {
                line = needed;
            }
        }
        lineEmpty = false;
        position = end + 1;
    }
    lines.push_back(line);
}

}  // namespace

// Null returns Measure to the fixed proportions.
void SetFontAdvances(AdvanceFunction advancePerEm) {
    fontAdvances = advancePerEm;
}

AdvanceFunction FontAdvances() {
    return fontAdvances;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            // When the enclosed part is no known tag, only the '<' is copied and the scan resumes
            // at the next character, so "<<b>" becomes "<". A '<' with no '>' after it stays as
            // text.
            if (close != std::string_view::npos && IsRichTag(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

int CharacterCount(std::string_view text) {
    int count = 0;
    for (const char c : text) {
        if (!IsContinuationByte(c)) ++count;
    }
    return count;
}

Size Measure(std::string_view text, float fontSize, float lineSpacing, float wrapWidth) {
    // Empty text has no height, whereas a lone newline measures as two lines. Rejecting sizes of 0
    // or less also keeps the advance that WrapParagraph divides by above zero.
    if (text.empty() || fontSize <= 0.0f) return {};
    const float advance = fontSize * AdvancePerEm;
    std::vector<float> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        if (fontAdvances != nullptr) {
            WrapParagraphWithFont(paragraph, fontSize, wrapWidth, lines);
        } else {
            WrapParagraph(paragraph, advance, wrapWidth, lines);
        }
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    Size size;
    for (const float line : lines) size.width = std::max(size.width, line);
    // Without a font, "Hello" at size 14 and spacing 1 is 5 * 7 = 35 wide and 14 * 1.2 = 16.8
    // tall.
    size.height = static_cast<float>(lines.size()) * fontSize * LineHeightPerEm * lineSpacing;
    return size;
}

int BestFitSize(std::string_view text, int minSize, int maxSize, float width, float height, float lineSpacing,
                bool wrap) {
    if (maxSize < minSize) maxSize = minSize;
    // Sizes are few (a few dozen); a descending scan keeps the rule obvious.
    for (int size = maxSize; size > minSize; --size) {
        // For "Hello" in 30 x 20 without wrapping or a font, 13 is too wide at 32.5 and 12 fits at
        // exactly 30.
        const Size measured = Measure(text, static_cast<float>(size), lineSpacing, wrap ? width : 0.0f);
        if (measured.width <= width + 1e-3f && measured.height <= height + 1e-3f) return size;
    }
    // Returned without being measured, so the text may still overflow at this size.
    return minSize;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of bytes that follow: 110 means 1, 1110 means
        // 2, 11110 means 3. A stray continuation byte gives -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut short by the end of the text also becomes '?', and decoding resumes one
        // byte later.
        if (extra < 0 || i + std::size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For C3 A9, C3 leaves 3, and 3 * 64 + 41
        // = 233, which is U+00E9.
        char32_t code = extra == 0 ? c : c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        out.push_back(code);
        i += std::size_t(extra) + 1;
    }
    return out;
}

}  // namespace TextMetrics
