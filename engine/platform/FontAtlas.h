#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>

// A TrueType font baked at one pixel size into a GL texture (white, coverage in alpha), for the
// characters from space to U+00FF, the general punctuation (bullets, dashes, curly quotes,
// ellipsis: U+2010 to U+205F) and the euro and trade mark signs; others draw as "?". Quads for
// other sizes are scaled.
class FontAtlas {
public:
    static constexpr float BakedPixels = 48.0f;
    static constexpr std::uintmax_t MaxFontFileBytes = 32u << 20;

    struct Glyph {
        float x0, y0, x1, y1;  // quad from the pen at the baseline, y up, baked pixels
        float u0, v0, u1, v1;
        float advance;
    };

    // Nothing (logged) when the file is missing, too large or not a font.
    static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& file);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    unsigned texture() const { return id; }
    const Glyph& Get(char32_t character) const;
    // Baked pixels from the baseline up to the top of the tallest letters.
    float ascent() const { return ascentPixels; }

private:
    FontAtlas() = default;
    // The baked runs of characters, in the order of `glyphs`.
    struct Run {
        char32_t first;
        int count;
    };
    static constexpr std::array<Run, 4> Runs = {
        {{U' ', 224}, {U'\u2010', 80}, {U'\u20AC', 1}, {U'\u2122', 1}}};
    static constexpr int Count = 224 + 80 + 1 + 1;
    unsigned id = 0;
    float ascentPixels = 0.0f;
    std::array<Glyph, Count> glyphs{};
};
