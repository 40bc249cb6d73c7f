/*
 * Owns an off-screen framebuffer for drawing the scene at a scaled size and copying it to another
 * framebuffer. UsableScale and ScaledSide turn a stored scale into pixel sides, Bind makes or
 * reuses the buffer and clears it, and StretchOnto or Read then takes the colour out. Those two
 * return without any pixels until a Bind has succeeded.
 */
#include "engine/platform/SceneBuffer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"

SceneBuffer::~SceneBuffer() {
    Delete();
}

void SceneBuffer::Delete() {
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    if (color != 0) glDeleteTextures(1, &color);
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

float SceneBuffer::UsableScale(float scale, bool& valid) {
    valid = std::isfinite(scale) && scale > 0.0f;
    return valid ? std::clamp(scale, 0.1f, 2.0f) : 1.0f;
}

// Works in double and clamps before the cast, so the int cannot overflow: 3000 at scale 2 is 6000
// and becomes 4096, and 0 becomes 1.
int SceneBuffer::ScaledSide(int side, float scale) {
    const double scaled = std::round(double(side) * double(scale));
    return int(std::clamp(scaled, 1.0, double(MaxSide)));
}

bool SceneBuffer::Bind(int width, int height) {
    if (fbo == 0 || width != bufferWidth || height != bufferHeight) {
        // The size is kept after a failure, so the same size is refused at once and a new size is
        // tried.
        if (failed && width == bufferWidth && height == bufferHeight) return false;
        Delete();
        bufferWidth = width;
        bufferHeight = height;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        failed = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
        if (failed) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Delete();
            Log::Error("Platform", "no {0}x{1} buffer for the render scale; the scene draws at window size",
                       width, height);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    // glClear obeys the scissor test and the depth mask, so the scissor must be off and depth
    // writes on for the whole buffer to clear.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void SceneBuffer::StretchOnto(unsigned target, int width, int height) const {
    if (fbo == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Colour alone: GL does not allow linear filtering when depth or stencil is blitted.
    glBlitFramebuffer(0, 0, bufferWidth, bufferHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

std::vector<std::uint8_t> SceneBuffer::Read(int& width, int& height) const {
    width = height = 0;
    if (fbo == 0) return {};
    // The size GL gives the texture, not the one asked for.
    glBindTexture(GL_TEXTURE_2D, color);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4u);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows are packed without padding, to match the width * height * 4 bytes reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    // GL's rows run bottom first.
    const std::size_t row = std::size_t(width) * 4u;
    // Swaps each row of the lower half with its mirror; with 5 rows, 0 with 4 and 1 with 3, and
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(std::size_t(y) * row),
                         rgba.begin() + std::ptrdiff_t(std::size_t(y + 1) * row),
                         rgba.begin() + std::ptrdiff_t(std::size_t(height - 1 - y) * row));
    return rgba;
}
