// Texture2D's image files and rescaling, over the stb codecs.
#include <algorithm>
#include <cstring>
#include <memory>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace {
constexpr std::uint8_t PngMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The size test comes first, so a span shorter than the signature is rejected before memcmp could
// read past its end.
bool IsPng(std::span<const std::uint8_t> data) {
    return data.size() >= sizeof PngMagic && std::memcmp(data.data(), PngMagic, sizeof PngMagic) == 0;
}
// Three leading bytes decide; the size test must stay first in the chain, because the indexing
// after it has no bounds check of its own.
bool IsJpeg(std::span<const std::uint8_t> data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Image files store the top row first; textures keep the bottom row first.
void FlipRows(std::uint8_t* rows, int width, int height, int channels) {
    // Both factors are widened before multiplying, so the stride and the row offsets built from it
    // are computed in size_t rather than int.
    const std::size_t stride = std::size_t(width) * std::size_t(channels);
    std::vector<std::uint8_t> line(stride);
    // Rows are swapped in pairs from the outside in, which needs just one spare line. Halving
    // rounds down: with height 5, y takes 0 and 1, swapping rows 0 and 4, then 1 and 3, while the
    // middle row 2 stays put. A height of 1 swaps nothing.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rows + std::size_t(y) * stride;
        std::uint8_t* b = rows + std::size_t(height - 1 - y) * stride;
        std::memcpy(line.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, line.data(), stride);
    }
}

// The write callback handed to stb by both encoders. stb may deliver one file in several pieces,
// so each piece is appended to the vector behind `context` and nothing already there is replaced.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The texture's pixels as top-first rows of `channels` (3 or 4) bytes.
std::vector<std::uint8_t> TopFirstRows(const std::vector<std::uint8_t>& rgba, int width, int height,
                                       int channels) {
    // Sized from the dimensions while the copy loop runs over `rgba`, so `rgba` must hold exactly
    // width * height * 4 bytes or the two would disagree.
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    // The source advances 4 bytes a pixel and the target `channels`. With 3 channels, pixel 2 is
    // read at byte 8 and written at byte 6, which drops its alpha.
    for (std::size_t i = 0, o = 0; i < rgba.size(); i += 4, o += std::size_t(channels))
        std::memcpy(out.data() + o, rgba.data() + i, std::size_t(channels));
    FlipRows(out.data(), width, height, channels);
    return out;
}

// Memory from stb's loader has to go back through stbi_image_free, not delete. As the deleter of a
// unique_ptr this happens on each way out of LoadImage.
struct StbFree {
    void operator()(std::uint8_t* p) const { stbi_image_free(p); }
};
}  // namespace

// Runs from cheap checks to costly ones: size, signature, header, then full decode. The texture is
// not touched until the decode has succeeded, so each `return false` leaves its earlier pixels,
// size and format as they were.
bool Texture2D::LoadImage(std::span<const std::uint8_t> data, bool markNonReadable) {
    // stb takes the length as an int. The INT32_MAX test keeps the two int casts below in range
    // whatever value MaxImageFileBytes is given.
    if (data.empty() || data.size() > MaxImageFileBytes || data.size() > std::size_t(INT32_MAX)) {
        Log::Error("Texture2D", "LoadImage: the image data is empty or larger than 64 MB");
        return false;
    }
    // stb recognises further image formats by itself, so this test is what limits loading to PNG
    // and JPEG.
    if (!IsPng(data) && !IsJpeg(data)) {
        Log::Error("Texture2D", "LoadImage: the data is neither a PNG nor a JPEG image");
        return false;
    }
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(data.data(), int(data.size()), &width, &height, &channels) == 0) {
        Log::Error("Texture2D",
                   std::string("LoadImage: unreadable image header (") + stbi_failure_reason() + ")");
        return false;
    }
    // The header's size is checked before any pixel memory is asked for.
    if (width < 1 || height < 1 || width > MaxImageSide || height > MaxImageSide) {
        Log::Error("Texture2D", "LoadImage: an image of " + std::to_string(width) + "x" +
                                    std::to_string(height) + " is larger than " +
                                    std::to_string(MaxImageSide) + " pixels a side");
        return false;
    }
    // The final 4 makes stb expand the pixels to RGBA whatever the file holds, while `channels`
    // still receives the file's own count.
    std::unique_ptr<std::uint8_t, StbFree> rgba(
        stbi_load_from_memory(data.data(), int(data.size()), &width, &height, &channels, 4));
    if (!rgba) {
        Log::Error("Texture2D",
                   std::string("LoadImage: the image cannot be decoded (") + stbi_failure_reason() + ")");
        return false;
    }
    FlipRows(rgba.get(), width, height, 4);
    // In stb's counts 1 is grey, 2 grey with alpha, 3 RGB and 4 RGBA. A grey file with alpha (2)
    // therefore becomes RGBA32, and a plain grey one (1) becomes RGB24.
    const bool alpha = channels == 2 || channels == 4;
    // Must precede FromRgba8, which receives a bare pointer and so depends on the texture already
    // having the new size and format.
    Reinitialize(width, height, alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24, mipChain);
    FromRgba8(rgba.get());
    // Cleared after the pixels are written but before Apply, so Apply already sees the final
    // setting.
    if (markNonReadable) readable = false;
    Apply();
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    const int channels = hasAlpha() ? 4 : 3;
    const auto rows = TopFirstRows(ToRgba8(), widthPixels, heightPixels, channels);
    std::vector<std::uint8_t> file;
    // Rows are tightly packed, so the row stride is width times channels. A zero result means
    // failure, and the empty vector returned then discards whatever bytes had already been
    // appended.
    if (stbi_write_png_to_func(&AppendBytes, &file, widthPixels, heightPixels, channels, rows.data(),
                               widthPixels * channels) == 0) {
        Log::Error("Texture2D", "EncodeToPNG failed");
        return {};
    }
    return file;
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    // JPEG has no alpha channel, so three channels are taken even when the texture has alpha.
    const auto rows = TopFirstRows(ToRgba8(), widthPixels, heightPixels, 3);
    std::vector<std::uint8_t> file;
    // stb's JPEG quality runs from 1 to 100; a caller's 0 becomes 1 and 150 becomes 100.
    if (stbi_write_jpg_to_func(&AppendBytes, &file, widthPixels, heightPixels, 3, rows.data(),
                               std::clamp(quality, 1, 100)) == 0) {
        Log::Error("Texture2D", "EncodeToJPG failed");
        return {};
    }
    return file;
}

// Resamples through an RGBA copy, so the texture ends up as RGBA32 whatever its format was before.
// Unlike LoadImage, it does not call Apply.
bool Texture2D::ScaleBilinear(int newWidth, int newHeight) {
    if (newWidth < 1 || newHeight < 1 || newWidth > MaxImageSide || newHeight > MaxImageSide) {
        Log::Error("Texture2D", "ScaleBilinear: " + std::to_string(newWidth) + "x" +
                                    std::to_string(newHeight) + " is not a texture size");
        return false;
    }
    // Copied out before Reinitialize changes the size. The resize works between two separate
    // buffers, so a failed one leaves the texture unchanged.
    const std::vector<std::uint8_t> source = ToRgba8();
    std::vector<std::uint8_t> scaled(std::size_t(newWidth) * std::size_t(newHeight) * 4);
    // Every channel filtered on its own, as the sampler does (no alpha weighting).
    if (stbir_resize_uint8_generic(source.data(), widthPixels, heightPixels, 0, scaled.data(), newWidth,
                                   newHeight, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                   STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr) == 0) {
        Log::Error("Texture2D", "ScaleBilinear failed");
        return false;
    }
    Reinitialize(newWidth, newHeight, TextureFormat::RGBA32, mipChain);
    FromRgba8(scaled.data());
    return true;
}
