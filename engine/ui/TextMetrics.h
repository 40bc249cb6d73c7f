#pragma once
#include <string>
#include <string_view>

// Measures text without a font renderer: every character advances half the font size and a line
// is 1.2 font sizes tall (times the line spacing). A drawing backend may replace the numbers; the
// layout, auto-size and overflow rules only rely on them growing with the text and the size.
namespace TextMetrics {

constexpr float AdvancePerEm = 0.5f;
constexpr float LineHeightPerEm = 1.2f;

struct Size {
    float width = 0.0f;
    float height = 0.0f;
};

// The text with rich-text tags (<b>, </i>, <color=#fff>, <size=20> ...) removed.
std::string StripRichText(std::string_view text);

// The text's code points; a byte that starts no valid UTF-8 sequence reads as '?'.
std::u32string DecodeUtf8(std::string_view text);

// Number of characters (UTF-8 code points) of the text.
int CharacterCount(std::string_view text);

// A drawing backend's font: the advance of a character at font size 1. While one is set, Measure
// (and so auto-size and overflow) uses its advances; without one (headless, tests) the fixed
// proportions hold, so layouts stay deterministic. Lines stay LineHeightPerEm tall either way.
using AdvanceFunction = float (*)(char32_t character);
void SetFontAdvances(AdvanceFunction advancePerEm);
AdvanceFunction FontAdvances();

// Size of the text at a font size. With wrapWidth > 0 lines break at spaces (or inside a word
// longer than a line) so that no line is wider than wrapWidth; explicit newlines always break.
Size Measure(std::string_view text, float fontSize, float lineSpacing, float wrapWidth);

// The largest whole font size in [minSize, maxSize] at which the text fits width x height
// (wrapping when `wrap`); minSize when none fits.
int BestFitSize(std::string_view text, int minSize, int maxSize, float width, float height, float lineSpacing,
                bool wrap);

}  // namespace TextMetrics
