#include "engine/platform/TextureCache.h"

#include "engine/core/Color32.h"
#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/render/Texture2D.h"

namespace {

void SetSampling(bool point = false) {
    const GLint filter = point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    if (entry.id != 0 && entry.applyCount == texture->ApplyCount() && entry.width == texture->width() &&
        entry.height == texture->height()) {
        if (entry.point != point) {
            glBindTexture(GL_TEXTURE_2D, entry.id);
            SetSampling(point);
            entry.point = point;
        }
        return entry.id;
    }
    const std::vector<Color32> pixels = texture->GetPixels32();
    if (pixels.size() != std::size_t(texture->width()) * std::size_t(texture->height()) || pixels.empty()) {
        Log::Error("Platform", "texture \"{0}\" cannot be read; drawn as a white fallback", texture->name());
        entry.failed = true;
        entry.source = texture;
        return white;
    }
    if (entry.id == 0) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    SetSampling(point);
    entry.point = point;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Engine rows run bottom first, as GL expects.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    entry.applyCount = texture->ApplyCount();
    entry.width = texture->width();
    entry.height = texture->height();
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
