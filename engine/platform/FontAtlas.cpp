#include "engine/platform/FontAtlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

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
    std::vector<unsigned char> coverage(side * side);
    std::vector<stbtt_bakedchar> baked(Count);
    if (stbtt_BakeFontBitmap(data.data(), 0, BakedPixels, coverage.data(), side, side, First, Count,
                             baked.data()) == 0) {
        Log::Error("Platform", "font {0} could not be baked; texts are not drawn", file.string());
        return nullptr;
    }
    auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    atlas->ascentPixels = float(ascent) * stbtt_ScaleForPixelHeight(&info, BakedPixels);
    for (int i = 0; i < Count; ++i) {
        const stbtt_bakedchar& b = baked[std::size_t(i)];
        // Baked rows run from the top; the quad is stored y up from the baseline.
        atlas->glyphs[std::size_t(i)] = {b.xoff,
                                         -(b.yoff + float(b.y1 - b.y0)),
                                         b.xoff + float(b.x1 - b.x0),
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of the upload is the atlas's top row; v coordinates above follow that.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return atlas;
}

FontAtlas::~FontAtlas() {
    if (id != 0) glDeleteTextures(1, &id);
}

const FontAtlas::Glyph& FontAtlas::Get(char32_t character) const {
    if (character < char32_t(First) || character >= char32_t(First + Count)) character = U'?';
    return glyphs[std::size_t(character - char32_t(First))];
}
