#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Color32.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFormat.h"

template <class T>
class TypeBuilder;

// A two-dimensional texture whose pixels are kept in memory (row 0 is the bottom row).
//
// - `LoadImage` decodes PNG or JPEG, told apart by content, and takes the image's size; images
//   wider or taller than MaxImageSide pixels (as their header says) are refused before decoding.
//   A decoded image with an alpha channel becomes RGBA32, one without becomes RGB24.
// - `EncodeToPNG` / `EncodeToJPG(quality 1..100)` give the file bytes, empty on failure.
// - `Apply` marks the pixels uploaded (a backend reads `ApplyCount`); headless it changes nothing.
class Texture2D final : public Texture {
public:
    static constexpr int MaxImageSide = 8192;
    static constexpr std::size_t MaxImageFileBytes = 64u << 20;

    Texture2D() : Texture2D(2, 2) {}
    // Sizes below 1 are raised to 1 and above MaxImageSide lowered to it.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    static Ref<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                 bool mipChain = true);

    TextureDimension dimension() const override { return TextureDimension::Tex2D; }
    int mipmapCount() const override;
    TextureFormat format() const { return pixelFormat; }
    std::string_view formatName() const { return TextureFormats::Name(pixelFormat); }
    bool hasAlpha() const { return TextureFormats::HasAlpha(pixelFormat); }
    bool isReadable() const { return readable; }

    // Raw pixel bytes in the texture's format, rows bottom first.
    std::span<const std::uint8_t> GetRawTextureData() const { return pixels; }
    // False (nothing changes) when the byte count does not match the size and format.
    bool LoadRawTextureData(std::span<const std::uint8_t> data);

    // Pixel reads clamp coordinates into the texture.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Bilinear read at normalised coordinates (0..1, pixel centres at (i + 0.5) / size).
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    // False (nothing changes) unless there is exactly one colour per pixel.
    bool SetPixels(std::span<const Color> colors);
    bool SetPixels32(std::span<const Color32> colors);

    // Changes size and format; the pixels become transparent black.
    bool Reinitialize(int width, int height, TextureFormat format, bool mipChain);
    // Rescales the image into RGBA32 of the new size with bilinear filtering.
    bool ScaleBilinear(int newWidth, int newHeight);

    bool LoadImage(std::span<const std::uint8_t> data, bool markNonReadable = false);
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    int ApplyCount() const { return applyCount; }

    static void Reflect(TypeBuilder<Texture2D>& type);

private:
    std::vector<std::uint8_t> ToRgba8() const;
    void FromRgba8(const std::uint8_t* rgba);

    TextureFormat pixelFormat = TextureFormat::RGBA32;
    bool mipChain = true;
    bool readable = true;
    int applyCount = 0;
    std::vector<std::uint8_t> pixels;
};
