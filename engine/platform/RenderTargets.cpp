/*
 * Keeps one GL framebuffer per render texture, keyed by instance id, and hands out its target on
 * request. Get reuses, rebuilds or refuses an entry by comparing the clamped size with the
 * recorded one, and Delete empties an entry before a rebuild. Prune drops entries whose texture is
 * gone. A returned pointer looks into the map, so its contents hold only until the texture is
 * resized or pruned.
 */
#include "engine/platform/RenderTargets.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/render/RenderTexture.h"

RenderTargets::~RenderTargets() {
    for (auto& [id, entry] : entries) Delete(entry);
}

// Zeroes the names after deleting them, size included, so a second call finds nothing to free and
// Get has to record the size again.
void RenderTargets::Delete(Entry& entry) {
    if (entry.target.framebuffer != 0) glDeleteFramebuffers(1, &entry.target.framebuffer);
    if (entry.target.color != 0) glDeleteTextures(1, &entry.target.color);
    if (entry.depth != 0) glDeleteRenderbuffers(1, &entry.depth);
    entry.target = {};
    entry.depth = 0;
}

const RenderTargets::Target* RenderTargets::Get(const RenderTexture& texture) {
    Entry& entry = entries[texture.GetInstanceID()];
    entry.source = Ref<RenderTexture>(const_cast<RenderTexture*>(&texture));
    // A 5000 x 0 texture gets a 4096 x 1 target.
    const int width = std::clamp(texture.width(), 1, MaxSide),
              height = std::clamp(texture.height(), 1, MaxSide);
    if (entry.target.framebuffer != 0 && entry.target.width == width && entry.target.height == height)
        return &entry.target;
    // A size that failed is not tried again until it changes, which keeps the driver calls and the
    // log line from repeating on each call.
    if (entry.failed && entry.target.width == width && entry.target.height == height) return nullptr;
    Delete(entry);
    entry.target.width = width;
    entry.target.height = height;
    // Get can run in the middle of a camera's draw, so the caller's framebuffer is put back once
    // this one is checked.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &entry.target.color);
    glBindTexture(GL_TEXTURE_2D, entry.target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &entry.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, entry.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &entry.target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, entry.target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.target.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, entry.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        Log::Error("Platform", "render texture \"{0}\" ({1}x{2}) cannot be drawn into", texture.name(), width,
                   height);
        Delete(entry);
        entry.target.width = width;
        entry.target.height = height;
        entry.failed = true;
        return nullptr;
    }
    entry.failed = false;
    return &entry.target;
}

void RenderTargets::Prune() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (!it->second.source) {
            Delete(it->second);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
