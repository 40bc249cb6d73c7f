/*
 * Bakes a fixed set of characters from one font file into a GL texture and finds a character's
 * quad in it. `Load` reads the file, packs the glyphs into a one-channel bitmap, turns that into
 * white pixels with the coverage as alpha and uploads them. The glyph table is filled in the order
 * of `Runs` and `Get` walks `Runs` in that same order, so the two must stay in step. Loading and
 * destroying both need the texture's GL context to be current.
 */
#include "engine/platform/FontAtlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <array>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (error || bytes == 0 || bytes > MaxFontFileBytes) {
        Log::Error("Platform", "font {0} is missing or too large; texts are not drawn", file.string());
        return nullptr;
    }
    // stb_truetype keeps pointers into this buffer instead of copying it, so it must outlive
    // `info` and the packing below.
    std::vector<unsigned char> data(bytes);
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(bytes))) {
        Log::Error("Platform", "font {0} cannot be read; texts are not drawn", file.string());
        return nullptr;
    }
    stbtt_fontinfo info;
    if (stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 || !stbtt_InitFont(&info, data.data(), 0)) {
        Log::Error("Platform", "{0} is not a TrueType font; texts are not drawn", file.string());
        return nullptr;
    }
    constexpr int side = 1024;
    // Room between glyphs, so the smaller mipmap levels do not blend neighbours together.
    constexpr int GlyphPadding = 4;
    std::vector<unsigned char> coverage(side * side);
    std::vector<stbtt_packedchar> baked(Count);
    std::array<stbtt_pack_range, Runs.size()> ranges{};
    // Each run fills its own slice of `baked`: the slices start at 0, 224, 304 and 305.
    for (std::size_t r = 0, offset = 0; r < Runs.size(); offset += std::size_t(Runs[r].count), ++r) {
        ranges[r].font_size = BakedPixels;
        ranges[r].first_unicode_codepoint_in_range = int(Runs[r].first);
        ranges[r].num_chars = Runs[r].count;
        ranges[r].chardata_for_range = baked.data() + offset;
    }
    stbtt_pack_context pack;
    bool packed = false;
    if (stbtt_PackBegin(&pack, coverage.data(), side, side, 0, GlyphPadding, nullptr) != 0) {
        // Zero also means that a glyph found no room in the bitmap; the whole font is then
        // refused, not just that glyph.
        packed = stbtt_PackFontRanges(&pack, data.data(), 0, ranges.data(), int(ranges.size())) != 0;
        stbtt_PackEnd(&pack);
    }
    if (!packed) {
        Log::Error("Platform", "font {0} could not be baked; texts are not drawn", file.string());
        return nullptr;
    }
    auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    atlas->ascentPixels = float(ascent) * stbtt_ScaleForPixelHeight(&info, BakedPixels);
    for (int i = 0; i < Count; ++i) {
        // With yoff -30 and yoff2 5 the quad spans y from -5 to 30, and its bottom edge takes v0
        // from the lower baked row, y1.
        const stbtt_packedchar& b = baked[std::size_t(i)];
        // Baked rows run from the top; the quad is stored y up from the baseline.
        atlas->glyphs[std::size_t(i)] = {b.xoff,
                                         -b.yoff2,
                                         b.xoff2,
                                         -b.yoff,
                                         float(b.x0) / side,
                                         float(b.y1) / side,
                                         float(b.x1) / side,
                                         float(b.y0) / side,
                                         b.xadvance};
    }
    std::vector<unsigned char> rgba(std::size_t(side) * side * 4u, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    glGenTextures(1, &atlas->id);
    glBindTexture(GL_TEXTURE_2D, atlas->id);
    // Small texts sample the atlas far below its baked size: without mipmaps thin strokes (the
    // stem of an "i") fall between the samples and vanish.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of the upload is the atlas's top row; v coordinates above follow that.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Has to follow the upload of level 0, which it shrinks. The minifying filter set above needs
    // the full chain of levels, or the texture counts as incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    return atlas;
}

FontAtlas::~FontAtlas() {
    if (id != 0) glDeleteTextures(1, &id);
}

// U+20AC passes the runs of 224 and 80 characters, so its glyph is number 304. The reference lives
// as long as the atlas.
const FontAtlas::Glyph& FontAtlas::Get(char32_t character) const {
    std::size_t offset = 0;
    for (const Run& run : Runs) {
        if (character >= run.first && character < run.first + char32_t(run.count))
            return glyphs[offset + std::size_t(character - run.first)];
        offset += std::size_t(run.count);
    }
    // The first run starts at the space (32) and holds "?" (63), so this is glyph 31.
    return glyphs[std::size_t(U'?' - Runs[0].first)];
}
