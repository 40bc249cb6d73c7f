/*
 * Keeps one GL texture per engine texture, keyed by instance ID, and replaces its pixels when they
 * no longer match. Get compares the entry's recorded state with the texture and returns the
 * existing name, or reads the pixels, reduces them to the chosen mip level and uploads them. Prune
 * frees entries whose texture is gone. Construction, Get, Prune and destruction all make GL calls,
 * so they need the context current.
 */
#include "engine/platform/TextureCache.h"

#include "engine/core/Color32.h"
#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Acts on the texture bound at the moment. Neither filter uses mipmaps, because one level is
// uploaded; GL's default minifying filter would treat such a texture as incomplete.
void SetSampling(bool point = false) {
    const GLint filter = point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The mip level the quality settings start textures at: the global limit, within the texture's
// own chain (a texture without mipmaps always keeps its full size).
int FirstLevel(const Texture2D& texture) {
    const int limit = QualitySettings::Values().globalTextureMipmapLimit;
    // With two levels a limit of 2 becomes 1. The inner max keeps the upper bound from falling
    // below 0, which std::clamp requires.
    return std::clamp(limit, 0, std::max(texture.mipmapCount() - 1, 0));
}

// The image at mip `level`: each pixel the mean of the block of the full image it covers.
std::vector<Color32> Reduce(const std::vector<Color32>& pixels, int& width, int& height, int level) {
    const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
    std::vector<Color32> out;
    out.reserve(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        // Block edges come from the same formula for neighbours, so blocks meet without gaps or
        // overlap. A width of 5 at level 1 gives 2 pixels, covering columns 0 to 1 and 2 to 4.
        const int y0 = y * height / h, y1 = (y + 1) * height / h;
        for (int x = 0; x < w; ++x) {
            const int x0 = x * width / w, x1 = (x + 1) * width / w;
            std::uint32_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const Color32 c = pixels[std::size_t(sy) * std::size_t(width) + std::size_t(sx)];
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                }
            // Adding half the count rounds to nearest: a sum of 1019 over 4 pixels gives 255,
            // where plain division would give 254.
            const std::uint32_t n = std::uint32_t((x1 - x0) * (y1 - y0)), half = n / 2;
            out.push_back(Color32{std::uint8_t((sum[0] + half) / n), std::uint8_t((sum[1] + half) / n),
                                  std::uint8_t((sum[2] + half) / n), std::uint8_t((sum[3] + half) / n)});
        }
    }
    // The caller's size changes last, since the loops above index the source by its full size.
    width = w;
    height = h;
    return out;
}

}  // namespace

TextureCache::TextureCache() {
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    SetSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries)
        if (entry.id != 0) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white);
}

unsigned TextureCache::Get(const Ref<Texture2D>& texture) {
    if (!texture) return white;
    Entry& entry = entries[texture->GetInstanceID()];
    if (entry.failed) return white;
    const bool point = texture->filterMode == FilterMode::Point;
    const int level = FirstLevel(*texture);
    // A new entry has id 0 and so falls through to the upload.
    if (entry.id != 0 && entry.applyCount == texture->ApplyCount() && entry.width == texture->width() &&
        entry.height == texture->height() && entry.level == level) {
        // Filtering is texture state in GL, so a changed filter mode needs no new upload.
        if (entry.point != point) {
            glBindTexture(GL_TEXTURE_2D, entry.id);
            SetSampling(point);
            entry.point = point;
        }
        return entry.id;
    }
    std::vector<Color32> pixels = texture->GetPixels32();
    if (pixels.size() != std::size_t(texture->width()) * std::size_t(texture->height()) || pixels.empty()) {
        Log::Error("Platform", "texture \"{0}\" cannot be read; drawn as a white fallback", texture->name());
        // Later calls stop at this flag, so the texture is neither read nor logged again while its
        // entry lasts.
        entry.failed = true;
        entry.source = texture;
        return white;
    }
    // A repeated upload reuses the name, so names returned earlier stay valid and show the new
    // pixels.
    if (entry.id == 0) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    SetSampling(point);
    entry.point = point;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only the levels from the first one on reach the driver, as on a phone short of memory.
    int width = texture->width(), height = texture->height();
    if (level > 0) pixels = Reduce(pixels, width, height, level);
    // Engine rows run bottom first, as GL expects.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    entry.applyCount = texture->ApplyCount();
    // The full size is recorded, not the reduced one, because the check above compares it with the
    // texture's own.
    entry.width = texture->width();
    entry.height = texture->height();
    entry.level = level;
    entry.source = texture;
    return entry.id;
}

void TextureCache::Prune() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (!it->second.source) {
            if (it->second.id != 0) glDeleteTextures(1, &it->second.id);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
