/*
 * Runs the bloom and colour passes as full-screen triangles, with the fragment shaders doing the
 * work. Bind decides whether the frame needs them and leaves the HDR buffer bound for the cameras.
 * Apply then reads that buffer, runs down and back up the chain of smaller levels, and composites
 * onto the target. Apply uses the `values` and the buffers that Bind prepared, so it belongs after
 * a Bind that returned true in the same frame. The GL calls, those in the constructor and
 * destructor included, need a current context.
 */
#include "engine/platform/PostProcessDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Gl.h"
#include "engine/platform/GlProgram.h"
#include "engine/render/Camera.h"

namespace {

// One triangle over the whole target, from the vertex number alone.
const char* const fullScreenVertex = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

// Averages a 2x2 block of the scene, then scales the colour by the share of its brightest channel
// above the threshold, which keeps the hue. With threshold 1, (1.5, 0.6, 0.3) has the share 0.5 /
// 1.5 and becomes (0.5, 0.2, 0.1). The 1e-4 floor keeps black from dividing by zero.
const char* const prefilterSource = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
uniform vec2 texel;
uniform float threshold;
out vec4 outColor;
void main() {
    vec3 c = 0.25 * (texture(source, uv + texel * vec2(-0.5, -0.5)).rgb + texture(source, uv + texel * vec2(0.5, -0.5)).rgb +
                     texture(source, uv + texel * vec2(-0.5, 0.5)).rgb + texture(source, uv + texel * vec2(0.5, 0.5)).rgb);
    float bright = max(c.r, max(c.g, c.b));
    float part = max(bright - threshold, 0.0) / max(bright, 1e-4);
    outColor = vec4(c * part, 1.0);
})";

// A 4x4 box from four filtered samples: half the size, blurred.
const char* const downSource = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
uniform vec2 texel;
out vec4 outColor;
void main() {
    outColor = 0.25 * (texture(source, uv + texel * vec2(-1.0, -1.0)) + texture(source, uv + texel * vec2(1.0, -1.0)) +
                       texture(source, uv + texel * vec2(-1.0, 1.0)) + texture(source, uv + texel * vec2(1.0, 1.0)));
})";

// The wider glow, a tent of nine samples; blending lays it over the level's own by the scatter.
const char* const upSource = R"(#version 330 core
in vec2 uv;
uniform sampler2D source;
uniform vec2 texel;
out vec4 outColor;
void main() {
    vec4 wide = 4.0 * texture(source, uv);
    wide += 2.0 * (texture(source, uv + texel * vec2(1.0, 0.0)) + texture(source, uv + texel * vec2(-1.0, 0.0)) +
                   texture(source, uv + texel * vec2(0.0, 1.0)) + texture(source, uv + texel * vec2(0.0, -1.0)));
    wide += texture(source, uv + texel * vec2(1.0, 1.0)) + texture(source, uv + texel * vec2(-1.0, 1.0)) +
            texture(source, uv + texel * vec2(1.0, -1.0)) + texture(source, uv + texel * vec2(-1.0, -1.0));
    outColor = wide / 16.0;
})";

// The order matters: glow is added before exposure, so exposure brightens both. Contrast can push
// a channel below zero, so luminance is taken from the clamped colour, while the final clamp
// brings the result into 0 to 1 for the target.
const char* const compositeSource = R"(#version 330 core
in vec2 uv;
uniform sampler2D scene;
uniform sampler2D glow;
uniform int bloomOn;
uniform vec3 bloomColor;
uniform float exposure;
uniform float contrast;
uniform float saturation;
uniform vec3 filterColor;
out vec4 outColor;
void main() {
    vec3 c = texture(scene, uv).rgb;
    if (bloomOn != 0) c += texture(glow, uv).rgb * bloomColor;
    c *= exposure;
    c = (c - 0.5) * contrast + 0.5;
    c *= filterColor;
    float luminance = dot(max(c, 0.0), vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luminance), c, saturation);
    outColor = vec4(clamp(c, 0.0, 1.0), 1.0);
})";

// A camera with a targetTexture does not count, since it draws elsewhere than on the window. One
// matching camera is enough to send the whole frame through the buffer.
bool AnyCameraPostProcesses() {
    for (const Ref<Camera>& c : Camera::allCameras())
        if (c && c->isActiveAndEnabled() && !c->targetTexture && c->renderPostProcessing) return true;
    return false;
}

}  // namespace

// The four programs share one vertex shader that builds its corners from gl_VertexID, so no vertex
// buffer exists. The core profile still refuses to draw without a bound vertex array, hence the
// empty `vao`.
PostProcessDrawer::PostProcessDrawer()
    : prefilter(std::make_unique<GlProgram>("bloom prefilter", fullScreenVertex, prefilterSource)),
      down(std::make_unique<GlProgram>("bloom down", fullScreenVertex, downSource)),
      up(std::make_unique<GlProgram>("bloom up", fullScreenVertex, upSource)),
      composite(std::make_unique<GlProgram>("post composite", fullScreenVertex, compositeSource)) {
    glGenVertexArrays(1, &vao);
}

PostProcessDrawer::~PostProcessDrawer() {
    Release();
    glDeleteVertexArrays(1, &vao);
}

// Makes a half-float colour texture with a framebuffer around it, so values above 1 survive until
// the composite. The caller owns both names and gives them back through DeleteLevel or Release.
// The new framebuffer is left bound.
PostProcessDrawer::Level PostProcessDrawer::MakeLevel(int width, int height) {
    Level level;
    level.width = width, level.height = height;
    glGenTextures(1, &level.texture);
    glBindTexture(GL_TEXTURE_2D, level.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    // Without this the default minifying filter expects mipmaps, and the texture would be
    // incomplete with its single level. Linear filtering is also what lets one sample in the blur
    // shaders average four texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The blur samples reach past the border; clamping repeats the edge there instead of bringing
    // in glow from the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &level.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, level.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, level.texture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return level;
}

// Resetting the level to zeros makes a second call harmless.
void PostProcessDrawer::DeleteLevel(Level& level) {
    if (level.fbo != 0) glDeleteFramebuffers(1, &level.fbo);
    if (level.texture != 0) glDeleteTextures(1, &level.texture);
    level = {};
}

// Returns the object to its unsized state, so the next Bind with a real size builds everything
// again. It also copes with a half-built set, which Resize relies on when the framebuffer is
// incomplete.
void PostProcessDrawer::Release() {
    for (Level& level : levels) DeleteLevel(level);
    levels.clear();
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    if (color != 0) glDeleteTextures(1, &color);
    fbo = color = depth = 0;
    bufferWidth = bufferHeight = 0;
}

// Rebuilds everything for the new size. A 1280x720 window gets levels of 640x360, 320x180 and so
// on to 5x2, the eighth. A window under 4 pixels on either side gets no level, and Apply then
// skips bloom.
void PostProcessDrawer::Resize(int width, int height) {
    Release();
    Level scene = MakeLevel(width, height);
    // The scene's names move into the members and are not kept in `levels`, so Release deletes
    // them separately and exactly once.
    fbo = scene.fbo, color = scene.texture;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        return;
    }
    // The size is recorded only once the framebuffer is complete. After a failure it stays 0, so
    // the next Bind tries again.
    bufferWidth = width, bufferHeight = height;
    // Halved down to a few pixels, at most eight steps.
    for (int w = width / 2, h = height / 2; w >= 2 && h >= 2 && levels.size() < 8; w /= 2, h /= 2)
        levels.push_back(MakeLevel(w, h));
}

bool PostProcessDrawer::Bind(int width, int height) {
    if (!AnyCameraPostProcesses()) return false;
    // Kept for Apply, so both halves of the frame work from the same blend of volumes.
    values = PostProcessVolume::Blended();
    if (!values.Changes() || !composite->valid() || !prefilter->valid() || !down->valid() || !up->valid())
        return false;
    if (width != bufferWidth || height != bufferHeight) Resize(width, height);
    // Reached after a failed Resize, and also for a 0x0 window, which equals the unset size and so
    // never calls Resize.
    if (fbo == 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

// The caller sets the program and its uniforms first. `texture` must not be the level's own, since
// reading a texture while drawing into it is undefined.
void PostProcessDrawer::DrawInto(const Level& level, unsigned texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, level.fbo);
    glViewport(0, 0, level.width, level.height);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Depth test, blending and scissor are left off afterwards, and `target` stays bound; the code
// that draws next has to set what it needs.
void PostProcessDrawer::Apply(unsigned target, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(vao);
    // A sampler object bound to a unit overrides the texture's own filter and wrap settings, which
    // the blur depends on.
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    const Bloom& bloom = values.bloom;
    const bool blooms = bloom.intensity > 0.0f && !levels.empty();
    if (blooms) {
        glUseProgram(prefilter->handle());
        glUniform1i(prefilter->Uniform("source"), 0);
        glUniform2f(prefilter->Uniform("texel"), 1.0f / float(bufferWidth), 1.0f / float(bufferHeight));
        glUniform1f(prefilter->Uniform("threshold"), std::max(bloom.threshold, 0.0f));
        DrawInto(levels[0], color);
        glUseProgram(down->handle());
        glUniform1i(down->Uniform("source"), 0);
        for (std::size_t i = 1; i < levels.size(); ++i) {
            // The step is one texel of the level being read, not of the one being drawn.
            glUniform2f(down->Uniform("texel"), 1.0f / float(levels[i - 1].width),
                        1.0f / float(levels[i - 1].height));
            DrawInto(levels[i], levels[i - 1].texture);
        }
        // Back up: each level becomes its own x (1 - scatter) + the wider glow x scatter, by
        // blending, so no level is read while it is drawn into.
        glUseProgram(up->handle());
        // The source here is the smaller level. The loop below stops at 1, so with a single level
        // nothing is blended and levels[0] stays as prefiltered.
        glUniform1i(up->Uniform("source"), 0);
        glEnable(GL_BLEND);
        // With scatter 0.7, a level value of 1.0 under a wider glow of 0.5 becomes 1.0 x 0.3 + 0.5
        // x 0.7 = 0.65.
        glBlendColor(0, 0, 0, std::clamp(bloom.scatter, 0.0f, 1.0f));
        glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
        for (std::size_t i = levels.size() - 1; i > 0; --i) {
            const Level& wide = levels[i];
            glUniform2f(up->Uniform("texel"), 1.0f / float(wide.width), 1.0f / float(wide.height));
            DrawInto(levels[i - 1], wide.texture);
        }
        glDisable(GL_BLEND);
    }
    glUseProgram(composite->handle());
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glUniform1i(composite->Uniform("scene"), 0);
    glUniform1i(composite->Uniform("glow"), 1);
    glUniform1i(composite->Uniform("bloomOn"), blooms ? 1 : 0);
    const float k = std::max(bloom.intensity, 0.0f);
    glUniform3f(composite->Uniform("bloomColor"), bloom.tint.r * k, bloom.tint.g * k, bloom.tint.b * k);
    const ColorAdjustments& adjust = values.colorAdjustments;
    // Exposure counts in stops: 1 doubles the light, -1 halves it.
    glUniform1f(composite->Uniform("exposure"), std::exp2(adjust.postExposure));
    // Contrast 20 gives a factor of 1.2, which moves 0.75 to 0.8 and leaves 0.5 in place. At -100
    // or below the factor stops at 0, a flat grey.
    glUniform1f(composite->Uniform("contrast"), std::max(1.0f + adjust.contrast / 100.0f, 0.0f));
    glUniform1f(composite->Uniform("saturation"), std::max(1.0f + adjust.saturation / 100.0f, 0.0f));
    glUniform3f(composite->Uniform("filterColor"), adjust.colorFilter.r, adjust.colorFilter.g,
                adjust.colorFilter.b);
    glActiveTexture(GL_TEXTURE1);
    // Without bloom the shader skips the glow, but its unit still gets a valid texture.
    glBindTexture(GL_TEXTURE_2D, blooms ? levels[0].texture : color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glUseProgram(0);
}
