/*
 * Holds a texture's pixels as one tightly packed byte array and converts them to and from colours.
 * Reinitialize sets size, format and array length together, and the other methods rely on those
 * agreeing. Single-pixel access finds the byte offset and leaves the channel layout to ReadPixel
 * and WritePixel; the bulk methods mostly loop over that access, bottom row first.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/scene/Reflection.h"

namespace {
int ClampSide(int side) {
    return std::clamp(side, 1, Texture2D::MaxImageSide);
}

std::uint8_t ToByte(float v) {
    // Clamping first keeps the result within a byte, and rounding lets a byte survive a trip
    // through FromByte: 0.5 becomes 127.5 and is stored as 128.
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
float FromByte(std::uint8_t b) {
    return b / 255.0f;
}

// Channels the format lacks get fixed values: Alpha8 reads as white with the stored alpha, and R8
// as opaque with no green or blue. The byte orders here must match those in WritePixel.
Color ReadPixel(TextureFormat format, const std::uint8_t* p) {
    switch (format) {
        case TextureFormat::Alpha8:
            return {1.0f, 1.0f, 1.0f, FromByte(p[0])};
        case TextureFormat::R8:
            return {FromByte(p[0]), 0.0f, 0.0f, 1.0f};
        case TextureFormat::RGB24:
            return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), 1.0f};
        case TextureFormat::RGBA32:
            return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), FromByte(p[3])};
        case TextureFormat::ARGB32:
            return {FromByte(p[1]), FromByte(p[2]), FromByte(p[3]), FromByte(p[0])};
        case TextureFormat::BGRA32:
            return {FromByte(p[2]), FromByte(p[1]), FromByte(p[0]), FromByte(p[3])};
        case TextureFormat::RGBAFloat: {
            float f[4];
            // Copied with memcpy because a byte pointer can't be read as floats directly. These
            // values are not clamped, so they may lie outside 0..1.
            std::memcpy(f, p, sizeof f);
            return {f[0], f[1], f[2], f[3]};
        }
    }
    return {};
}

// Channels the format has no room for are dropped, so writing a colour and reading it back can
// differ.
void WritePixel(TextureFormat format, std::uint8_t* p, Color c) {
    switch (format) {
        case TextureFormat::Alpha8:
            p[0] = ToByte(c.a);
            break;
        case TextureFormat::R8:
            p[0] = ToByte(c.r);
            break;
        case TextureFormat::RGB24:
            p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b);
            break;
        case TextureFormat::RGBA32:
            p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
            break;
        case TextureFormat::ARGB32:
            p[0] = ToByte(c.a), p[1] = ToByte(c.r), p[2] = ToByte(c.g), p[3] = ToByte(c.b);
            break;
        case TextureFormat::BGRA32:
            p[0] = ToByte(c.b), p[1] = ToByte(c.g), p[2] = ToByte(c.r), p[3] = ToByte(c.a);
            break;
        case TextureFormat::RGBAFloat: {
            const float f[4] = {c.r, c.g, c.b, c.a};
            std::memcpy(p, f, sizeof f);
            break;
        }
    }
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) {
    Reinitialize(width, height, format, mipChain);
}

Ref<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
    return RuntimeAssets::Keep(std::make_unique<Texture2D>(width, height, format, mipChain));
}

int Texture2D::mipmapCount() const {
    if (!mipChain) return 1;
    // Counts the levels from the longer side down to 1: for 8 by 4 the bit width of 8 is 4,
    // matching sides 8, 4, 2 and 1.
    return std::bit_width(unsigned(std::max(widthPixels, heightPixels)));
}

// The texture is resized even when this returns false, which only tells that a side was clamped:
// asking for 0 by 16 makes a 1 by 16 texture and returns false.
bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool withMipChain) {
    widthPixels = ClampSide(width);
    heightPixels = ClampSide(height);
    pixelFormat = format;
    mipChain = withMipChain;
    // Clears old contents even when the length stays the same. Only the full-size level gets
    // storage, whatever the mip setting.
    pixels.assign(std::size_t(widthPixels) * std::size_t(heightPixels) *
                      std::size_t(TextureFormats::BytesPerPixel(format)),
                  0);
    return width == widthPixels && height == heightPixels;
}

bool Texture2D::LoadRawTextureData(std::span<const std::uint8_t> data) {
    // An exact match is needed because the array length must keep agreeing with the size and
    // format.
    if (data.size() != pixels.size()) {
        Log::Error("Texture2D", "raw data of " + std::to_string(data.size()) + " bytes does not fit a " +
                                    std::to_string(widthPixels) + "x" + std::to_string(heightPixels) + " " +
                                    std::string(formatName()) + " texture");
        return false;
    }
    pixels.assign(data.begin(), data.end());
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Both sides are at least 1 after Reinitialize, so the upper limit never falls below 0, as
    // std::clamp requires.
    x = std::clamp(x, 0, widthPixels - 1);
    y = std::clamp(y, 0, heightPixels - 1);
    const std::size_t bpp = std::size_t(TextureFormats::BytesPerPixel(pixelFormat));
    // Rows follow each other without padding: pixel (3, 2) of an RGB24 texture 8 wide starts at
    // byte (2 * 8 + 3) * 3 = 57.
    return ReadPixel(pixelFormat,
                     pixels.data() + (std::size_t(y) * std::size_t(widthPixels) + std::size_t(x)) * bpp);
}

void Texture2D::SetPixel(int x, int y, Color color) {
    // Unlike reads, writes outside the texture are ignored rather than moved to the edge.
    if (x < 0 || y < 0 || x >= widthPixels || y >= heightPixels) return;
    const std::size_t bpp = std::size_t(TextureFormats::BytesPerPixel(pixelFormat));
    WritePixel(pixelFormat,
               pixels.data() + (std::size_t(y) * std::size_t(widthPixels) + std::size_t(x)) * bpp, color);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Subtracting half a pixel puts whole numbers on pixel centres. At width 4, u = 0.5 gives 1.5,
    // an even blend of pixels 1 and 2.
    const float fx = u * float(widthPixels) - 0.5f;
    const float fy = v * float(heightPixels) - 0.5f;
    // Floor, not a plain cast, keeps the blend weight in 0..1 below zero: u = 0 gives -0.5, so x0
    // is -1 and tx 0.5, and GetPixel clamps -1 to the edge pixel.
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const float tx = fx - float(x0);
    const float ty = fy - float(y0);
    const Color bottom = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color top = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> colors;
    colors.reserve(std::size_t(widthPixels) * std::size_t(heightPixels));
    for (int y = 0; y < heightPixels; ++y)
        for (int x = 0; x < widthPixels; ++x) colors.push_back(GetPixel(x, y));
    return colors;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> colors;
    colors.reserve(std::size_t(widthPixels) * std::size_t(heightPixels));
    for (int y = 0; y < heightPixels; ++y)
        for (int x = 0; x < widthPixels; ++x) colors.emplace_back(GetPixel(x, y));
    return colors;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
    // Checked before the first write, so a refused call leaves the pixels untouched.
    if (colors.size() != std::size_t(widthPixels) * std::size_t(heightPixels)) {
        Log::Error("Texture2D", "SetPixels needs one colour per pixel");
        return false;
    }
    std::size_t i = 0;
    for (int y = 0; y < heightPixels; ++y)
        for (int x = 0; x < widthPixels; ++x) SetPixel(x, y, colors[i++]);
    return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() != std::size_t(widthPixels) * std::size_t(heightPixels)) {
        Log::Error("Texture2D", "SetPixels32 needs one colour per pixel");
        return false;
    }
    std::size_t i = 0;
    for (int y = 0; y < heightPixels; ++y)
        for (int x = 0; x < widthPixels; ++x) SetPixel(x, y, Color(colors[i++]));
    return true;
}

// Gives four bytes per pixel whatever the stored format. Float pixels are clamped to 0..1 and
// rounded to bytes on the way.
std::vector<std::uint8_t> Texture2D::ToRgba8() const {
    std::vector<std::uint8_t> rgba(std::size_t(widthPixels) * std::size_t(heightPixels) * 4);
    if (pixelFormat == TextureFormat::RGBA32) {
        // The stored layout is already the wanted one, so the whole array is copied at once.
        std::memcpy(rgba.data(), pixels.data(), rgba.size());
        return rgba;
    }
    std::size_t i = 0;
    for (int y = 0; y < heightPixels; ++y)
        for (int x = 0; x < widthPixels; ++x, i += 4)
            WritePixel(TextureFormat::RGBA32, rgba.data() + i, GetPixel(x, y));
    return rgba;
}

// The caller must supply width * height * 4 bytes for the current size, since a bare pointer
// carries no length. The texture keeps its format, and each pixel is converted to it.
void Texture2D::FromRgba8(const std::uint8_t* rgba) {
    if (pixelFormat == TextureFormat::RGBA32) {
        std::memcpy(pixels.data(), rgba, pixels.size());
        return;
    }
    std::size_t i = 0;
    for (int y = 0; y < heightPixels; ++y)
        for (int x = 0; x < widthPixels; ++x, i += 4)
            SetPixel(x, y, ReadPixel(TextureFormat::RGBA32, rgba + i));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    (void)updateMipmaps;
    // The count goes up on each call, so a reader can compare it with the last value it saw to
    // notice new pixels.
    ++applyCount;
    // Passing false does not make the texture readable again, and the pixels stay in memory either
    // way.
    if (makeNoLongerReadable) readable = false;
}

void Texture2D::Reflect(TypeBuilder<Texture2D>& type) {
    type.Base<Texture>();
}
