#include "engine/platform/SceneDrawer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/platform/StripBuilder.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"

namespace {

const char* const vertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 vertexColor;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec4 mainTexST;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 tint;
out float viewDistance;
void main() {
    tint = vertexColor;
    vec4 world = model * vec4(position, 1.0);
    vec4 eye = view * world;
    viewDistance = length(eye.xyz);
    worldNormal = mat3(model) * normal;
    texCoord = uv * mainTexST.xy + mainTexST.zw;
    gl_Position = projection * eye;
})";

const char* const fragmentSource = R"(#version 330 core
in vec3 worldNormal;
in vec2 texCoord;
in vec4 tint;
in float viewDistance;
uniform vec4 color;
uniform vec3 emission;
uniform sampler2D mainTex;
uniform int lit;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform int fogMode;
uniform vec4 fogColor;
uniform vec3 fogParams;
out vec4 outColor;
void main() {
    vec4 base = color * tint * texture(mainTex, texCoord);
    vec3 rgb = base.rgb;
    if (lit != 0) {
        float diffuse = max(dot(normalize(worldNormal), -lightDirection), 0.0);
        rgb = base.rgb * (ambient + lightColor * diffuse) + emission;
    }
    float fog = 1.0;
    if (fogMode == 1) fog = clamp((fogParams.y - viewDistance) / max(fogParams.y - fogParams.x, 1e-4), 0.0, 1.0);
    else if (fogMode == 2) fog = exp(-fogParams.z * viewDistance);
    else if (fogMode == 3) fog = exp(-pow(fogParams.z * viewDistance, 2.0));
    outColor = vec4(mix(fogColor.rgb, rgb, fog), base.a);
})";

std::vector<Ref<Camera>> CamerasByDepth(bool intoTextures) {
    std::vector<Ref<Camera>> cameras;
    for (const Ref<Camera>& c : Camera::allCameras())
        if (c && c->isActiveAndEnabled() && bool(c->targetTexture) == intoTextures) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
    return cameras;
}

}  // namespace

SceneDrawer::SceneDrawer() : program("scene", vertexSource, fragmentSource) {
    glGenVertexArrays(1, &stripVao);
    glGenBuffers(1, &stripVbo);
    glBindVertexArray(stripVao);
    glBindBuffer(GL_ARRAY_BUFFER, stripVbo);
    const GLsizei stride = StripBuilder::Floats * sizeof(float);
    const int offsets[] = {0, 3, 6, 8}, sizes[] = {3, 3, 2, 4};
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(std::uintptr_t(offsets[a]) * sizeof(float)));
    }
    glBindVertexArray(0);
}

void SceneDrawer::UploadStrips() {
    const std::vector<float>& data = drawList.stripVertices();
    if (data.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, stripVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
}

SceneDrawer::~SceneDrawer() {
    glDeleteBuffers(1, &stripVbo);
    glDeleteVertexArrays(1, &stripVao);
    for (auto& row : samplers)
        for (unsigned& s : row)
            if (s != 0) glDeleteSamplers(1, &s);
}

void SceneDrawer::SetFrameUniforms() {
    const RenderSettingsState& settings = RenderSettings::Values();
    Vector3 lightDirection(0, -1, 0);
    Color lightColor(0, 0, 0, 1);
    for (const Ref<Light>& light : FindObjectsOfType<Light>())
        if (light && light->enabled() && light->type == LightType::Directional) {
            lightDirection = light->transform()->forward();
            lightColor = light->color * light->intensity;
            break;
        }
    const Color ambient = settings.ambientLight * settings.ambientIntensity;
    glUniform3f(program.Uniform("lightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(program.Uniform("lightColor"), lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(program.Uniform("ambient"), ambient.r, ambient.g, ambient.b);
    glUniform1i(program.Uniform("fogMode"), settings.fog ? int(settings.fogMode) : 0);
    glUniform4f(program.Uniform("fogColor"), settings.fogColor.r, settings.fogColor.g, settings.fogColor.b,
                1.0f);
    glUniform3f(program.Uniform("fogParams"), settings.fogStartDistance, settings.fogEndDistance,
                settings.fogDensity);
    glUniform1i(program.Uniform("mainTex"), 0);
}

void SceneDrawer::Begin() {
    glUseProgram(program.handle());
    SetFrameUniforms();
    renderers.Gather();
    glEnable(GL_SCISSOR_TEST);
}

void SceneDrawer::End(int width, int height) {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glViewport(0, 0, width, height);
}

void SceneDrawer::DrawIntoTexture(const Camera& camera, TextureCache& textures) {
    const RenderTargets::Target* target = targets.Get(*camera.targetTexture.Get());
    if (target == nullptr) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    const Rect r = camera.rect;
    DrawCamera(camera, int(r.x * float(target->width)), int(r.y * float(target->height)),
               int(r.width * float(target->width)), int(r.height * float(target->height)), textures,
               target->color);
}

bool SceneDrawer::Draw(int width, int height, TextureCache& textures, unsigned screen) {
    const auto intoTextures = CamerasByDepth(true);
    const auto onWindow = CamerasByDepth(false);
    ForgetVisibility();
    if ((intoTextures.empty() && onWindow.empty()) || !program.valid()) return false;
    markVisible = true;
    Begin();
    for (const Ref<Camera>& camera : intoTextures) DrawIntoTexture(*camera, textures);
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    for (const Ref<Camera>& camera : onWindow) {
        const Rect r = camera->rect;
        DrawCamera(*camera, int(r.x * float(width)), int(r.y * float(height)), int(r.width * float(width)),
                   int(r.height * float(height)), textures, 0);
    }
    End(width, height);
    markVisible = false;
    meshCache.Prune();
    targets.Prune();
    return !onWindow.empty();
}

void SceneDrawer::DrawOne(Camera& camera, int width, int height, TextureCache& textures, unsigned screen) {
    if (!program.valid() || !camera.transform()) return;
    Begin();
    if (camera.targetTexture) {
        DrawIntoTexture(camera, textures);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        const Rect r = camera.rect;
        DrawCamera(camera, int(r.x * float(width)), int(r.y * float(height)), int(r.width * float(width)),
                   int(r.height * float(height)), textures, 0);
    }
    End(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
}

// Every renderer starts the pass not visible; the cameras' draws mark theirs (DrawCamera).
void SceneDrawer::ForgetVisibility() {
    for (const Ref<Renderer>& renderer : visible)
        if (Renderer* r = renderer.Get()) r->SetVisibleByBackend(false);
    visible.clear();
}

unsigned SceneDrawer::TextureFor(const MaterialInputs& inputs, TextureCache& textures, unsigned ownTarget) {
    const Texture* texture = inputs.mainTexture.Get();
    if (texture == nullptr) return textures.White();
    if (const auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        const RenderTargets::Target* target = targets.Get(*rt);
        // A camera cannot sample the texture it is drawing into.
        return target == nullptr || target->color == ownTarget ? textures.White() : target->color;
    }
    if (auto* image = dynamic_cast<Texture2D*>(const_cast<Texture*>(texture)))
        return textures.Get(Ref<Texture2D>(image));
    return textures.White();
}

unsigned SceneDrawer::Sampler(const MaterialInputs& inputs) {
    const Texture* texture = inputs.mainTexture.Get();
    const int filter = texture != nullptr ? std::clamp(int(texture->filterMode), 0, 2) : 1;
    const int wrap = texture != nullptr ? std::clamp(int(texture->wrapMode), 0, 3) : 1;
    unsigned& sampler = samplers[filter][wrap];
    if (sampler == 0) {
        glGenSamplers(1, &sampler);
        const GLint mag = filter == int(FilterMode::Point) ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, mag);
        const GLint modes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRRORED_REPEAT};
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, modes[wrap]);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, modes[wrap]);
    }
    return sampler;
}

void SceneDrawer::DrawCamera(const Camera& camera, int x, int y, int w, int h, TextureCache& textures,
                             unsigned ownTarget) {
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        sky.Draw(camera);
        glUseProgram(program.handle());
    } else if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glUniformMatrix4fv(program.Uniform("view"), 1, GL_FALSE, camera.worldToCameraMatrix().m);
    glUniformMatrix4fv(program.Uniform("projection"), 1, GL_FALSE, camera.projectionMatrix().m);
    drawList.Build(camera, renderers);
    if (markVisible)
        for (const DrawList::Item& item : drawList.items()) {
            auto* renderer = const_cast<Renderer*>(item.renderer);
            if (renderer->isVisible()) continue;
            renderer->SetVisibleByBackend(true);
            visible.emplace_back(renderer);
        }
    UploadStrips();
    for (const Renderer* renderer : drawList.fallbacks())
        if (reported.insert(renderer->GetInstanceID()).second)
            Log::Error("Platform", "{0} has no material or shader; drawn magenta", renderer->name());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    // Both faces draw: the depth test hides the back ones of closed meshes.
    for (const DrawList::Item& item : drawList.items()) {
        const MeshCache::Gpu* gpu = item.mesh != nullptr ? meshCache.Get(*item.mesh) : nullptr;
        if (item.mesh != nullptr && (gpu == nullptr || std::size_t(item.subMesh) >= gpu->subMeshes.size()))
            continue;
        const MeshCache::SubMesh sub =
            gpu != nullptr ? gpu->subMeshes[std::size_t(item.subMesh)] : MeshCache::SubMesh{};
        if (gpu != nullptr && sub.count == 0) continue;
        const MaterialInputs& in = *item.inputs;
        glUniform4f(program.Uniform("color"), in.color.r, in.color.g, in.color.b, in.color.a);
        glUniform3f(program.Uniform("emission"), in.emission.r, in.emission.g, in.emission.b);
        glUniform4f(program.Uniform("mainTexST"), in.mainTextureST.x, in.mainTextureST.y, in.mainTextureST.z,
                    in.mainTextureST.w);
        glUniform1i(program.Uniform("lit"), item.lit ? 1 : 0);
        glUniformMatrix4fv(program.Uniform("model"), 1, GL_FALSE, item.model.m);
        glBindTexture(GL_TEXTURE_2D, TextureFor(in, textures, ownTarget));
        glBindSampler(0, Sampler(in));
        if (item.transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        if (gpu == nullptr) {
            const DrawList::Strip strip = drawList.strips()[std::size_t(item.strip)];
            glBindVertexArray(stripVao);
            glDrawArrays(GL_TRIANGLE_STRIP, strip.first, strip.count);
            continue;
        }
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(sub.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(sub.first) * 4u));
    }
    reflections.Draw(camera, drawList, meshCache);
    glDepthMask(GL_TRUE);
}
