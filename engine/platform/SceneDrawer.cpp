/*
 * Draws the scene's cameras with one shader program that handles lights, shadows, projectors,
 * material looks and fog. Draw renders the cameras with a target texture first and then those on
 * the window, while DrawOne renders a single camera. Both go through Begin, which gathers lights
 * and renderers, then DrawCamera, which calls PrepareCamera for shadows and projectors and draws
 * the items, and End, which resets GL state. Uniforms go to the current program, so a pass that
 * switches programs must be followed by glUseProgram before more are set.
 */
#include "engine/platform/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/platform/SkinningGlsl.h"
#include "engine/platform/StripBuilder.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

// Skinned items blend their bone matrices in place of the model matrix (SkinningGlsl).
const std::string vertexSource = SkinningGlsl::Program(R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 vertexColor;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec4 mainTexST;
out vec3 worldNormal;
out vec3 worldPosition;
out vec2 texCoord;
out vec4 tint;
out float viewDistance;
void main() {
    tint = vertexColor;
    mat4 place = Placement(model);
    vec4 world = place * vec4(position, 1.0);
    worldPosition = world.xyz;
    vec4 eye = view * world;
    viewDistance = length(eye.xyz);
    worldNormal = mat3(place) * normal;
    texCoord = uv * mainTexST.xy + mainTexST.zw;
    gl_Position = projection * eye;
})");

// Lighting: the first directional light (with its shadow cascades), up to 8 spot and point lights
// chosen per object, projected light and decals, then the game shaders' looks, then fog.
const char* const fragmentSource = R"(#version 330 core
in vec3 worldNormal;
in vec3 worldPosition;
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
uniform int lightCount;
uniform vec4 lightPositionRange[8];
uniform vec4 lightColors[8];
uniform vec4 lightSpot[8];  // forward, cosine of the outer half angle (-1: a point light)
uniform float lightInner[8];
uniform int shadowOn;
uniform int receiveShadows;
uniform float shadowStrength;
uniform int cascadeCount;
uniform mat4 worldToShadow[4];
uniform vec4 cascadeSphere[4];  // centre, radius
uniform float tileShare;        // a cascade's tile width over the map's
uniform sampler2D shadowMap;
uniform int projectorCount;
uniform int projectorMask;
uniform mat4 projectorMatrix[4];
uniform vec4 projectorColor[4];
uniform int projectorDecal[4];
uniform sampler2D projectorTex0;
uniform sampler2D projectorTex1;
uniform sampler2D projectorTex2;
uniform sampler2D projectorTex3;
uniform vec4 looks;  // glow, mud, dust, wetness
uniform float reflectivity;
uniform mat4 rotation;
uniform vec3 cameraPosition;
uniform vec3 skyColor;
uniform vec3 groundColor;
out vec4 outColor;

// The first cascade whose sphere holds the point draws its shadow; past the last, none.
float Sunlit() {
    if (shadowOn == 0 || receiveShadows == 0) return 1.0;
    int c = -1;
    for (int i = 0; i < 4; ++i) {
        if (i >= cascadeCount) break;
        vec3 d = worldPosition - cascadeSphere[i].xyz;
        if (dot(d, d) < cascadeSphere[i].w * cascadeSphere[i].w) {
            c = i;
            break;
        }
    }
    if (c < 0) return 1.0;
    vec4 s = worldToShadow[c] * vec4(worldPosition, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(shadowMap, 0));
    vec2 origin = vec2(c & 1, c >> 1) * tileShare;
    vec2 uv = origin + p.xy * tileShare;
    float open = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = (vec2(i & 1, i >> 1) - 0.5) * texel;
        vec2 at = clamp(uv + offset, origin + texel * 0.5, origin + vec2(tileShare) - texel * 0.5);
        open += p.z - 0.0015 <= texture(shadowMap, at).r ? 1.0 : 0.0;
    }
    return mix(1.0, open * 0.25, clamp(shadowStrength, 0.0, 1.0));
}

vec3 PointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    // A fixed bound lets the compiler unroll the loop.
    for (int i = 0; i < 8; ++i) {
        if (i >= lightCount) break;
        vec3 toLight = lightPositionRange[i].xyz - worldPosition;
        float range = lightPositionRange[i].w;
        float d2 = dot(toLight, toLight);
        float fade = clamp(1.0 - d2 / (range * range), 0.0, 1.0);
        vec3 l = toLight * inversesqrt(max(d2, 1e-8));
        if (lightSpot[i].w > -1.0)
            fade *= smoothstep(lightSpot[i].w, lightInner[i], dot(-l, lightSpot[i].xyz));
        sum += lightColors[i].rgb * fade * fade * max(dot(n, l), 0.0);
    }
    return sum;
}

// What a mirror-like paint reflects, turned by the global "_Rotation": the ambient ground below
// and sky above, brighter in two bands around the horizon so a turn shows.
vec3 Environment(vec3 direction) {
    vec3 r = mat3(rotation) * direction;
    vec3 sky = mix(groundColor, skyColor, smoothstep(-0.2, 0.2, r.y));
    float bands = length(r.xz) > 1e-4 ? cos(2.0 * atan(r.z, r.x)) : 0.0;
    return sky * (0.7 + 0.3 * bands);
}

void Project(sampler2D tex, int i, inout vec3 light, inout vec3 decal) {
    if ((projectorMask & (1 << i)) == 0) return;
    vec4 c = projectorMatrix[i] * vec4(worldPosition, 1.0);
    if (c.w <= 0.0) return;
    vec3 p = c.xyz / c.w;
    if (any(greaterThan(abs(p), vec3(1.0)))) return;
    vec4 t = texture(tex, p.xy * 0.5 + 0.5) * projectorColor[i];
    if (projectorDecal[i] != 0) {
        decal *= mix(vec3(1.0), t.rgb, t.a);
    } else {
        light += t.rgb * t.a;
    }
}

void main() {
    vec4 base = color * tint * texture(mainTex, texCoord);
    base.rgb = mix(base.rgb, vec3(0.30, 0.22, 0.13), clamp(looks.y, 0.0, 1.0) * 0.7);
    base.rgb = mix(base.rgb, vec3(0.72, 0.64, 0.52), clamp(looks.z, 0.0, 1.0) * 0.5);
    base.rgb *= 1.0 - 0.45 * clamp(looks.w, 0.0, 1.0);
    vec3 projected = vec3(0.0), decal = base.rgb;
    if (projectorCount > 0) Project(projectorTex0, 0, projected, decal);
    if (projectorCount > 1) Project(projectorTex1, 1, projected, decal);
    if (projectorCount > 2) Project(projectorTex2, 2, projected, decal);
    if (projectorCount > 3) Project(projectorTex3, 3, projected, decal);
    base.rgb = decal;
    vec3 rgb = base.rgb;
    if (lit != 0) {
        vec3 n = normalize(worldNormal);
        float diffuse = max(dot(n, -lightDirection), 0.0) * Sunlit();
        rgb = base.rgb * (ambient + lightColor * diffuse + PointLights(n) + projected) + emission;
        if (reflectivity > 0.0) {
            rgb = mix(rgb, Environment(reflect(normalize(worldPosition - cameraPosition), n)), reflectivity * 0.5);
        }
    } else {
        rgb += base.rgb * projected;
    }
    rgb += base.rgb * looks.x;
    float fog = 1.0;
    if (fogMode == 1) fog = clamp((fogParams.y - viewDistance) / max(fogParams.y - fogParams.x, 1e-4), 0.0, 1.0);
    else if (fogMode == 2) fog = exp(-fogParams.z * viewDistance);
    else if (fogMode == 3) fog = exp(-pow(fogParams.z * viewDistance, 2.0));
    outColor = vec4(mix(fogColor.rgb, rgb, fog), base.a);
})";

// Unit 0 holds the main texture and projector i uses unit 2 + i; SetFrameUniforms gives these
// numbers to the shader.
constexpr int ShadowUnit = 1;
constexpr int FirstProjectorUnit = 2;

// Picks the active cameras that either do or do not have a target texture. Lower depth comes
// first, so a camera of higher depth draws over it; the stable sort leaves cameras of equal depth
// in the order of allCameras.
std::vector<Ref<Camera>> CamerasByDepth(bool intoTextures) {
    std::vector<Ref<Camera>> cameras;
    for (const Ref<Camera>& c : Camera::allCameras())
        if (c && c->isActiveAndEnabled() && bool(c->targetTexture) == intoTextures) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
    return cameras;
}

}  // namespace

// Needs a current GL context. The uniforms that change per item are looked up once here, while the
// per-frame and per-camera ones are looked up by name when set.
SceneDrawer::SceneDrawer() : program("scene", vertexSource.c_str(), fragmentSource) {
    // Each pair ties a field to its uniform, and a new per-item uniform needs a row here.
    // glUniform calls ignore location -1, so a uniform the linker dropped needs no check before it
    // is set.
    const std::pair<int ItemUniforms::*, const char*> names[] = {
        {&ItemUniforms::color, "color"},
        {&ItemUniforms::emission, "emission"},
        {&ItemUniforms::mainTexST, "mainTexST"},
        {&ItemUniforms::lit, "lit"},
        {&ItemUniforms::model, "model"},
        {&ItemUniforms::lightCount, "lightCount"},
        {&ItemUniforms::lightPositionRange, "lightPositionRange"},
        {&ItemUniforms::lightColors, "lightColors"},
        {&ItemUniforms::lightSpot, "lightSpot"},
        {&ItemUniforms::lightInner, "lightInner"},
        {&ItemUniforms::receiveShadows, "receiveShadows"},
        {&ItemUniforms::projectorMask, "projectorMask"},
        {&ItemUniforms::looks, "looks"},
        {&ItemUniforms::reflectivity, "reflectivity"},
        {&ItemUniforms::rotation, "rotation"},
        {&ItemUniforms::skinned, "skinned"},
        {&ItemUniforms::bones, "bones"},
    };
    for (const auto& [field, name] : names) uniforms.*field = program.Uniform(name);
    glGenVertexArrays(1, &stripVao);
    glGenBuffers(1, &stripVbo);
    glBindVertexArray(stripVao);
    glBindBuffer(GL_ARRAY_BUFFER, stripVbo);
    const GLsizei stride = StripBuilder::Floats * sizeof(float);
    // Counted in floats, so the colour at 8 starts 8 * 4 = 32 bytes in. The attribute index must
    // match the layout locations in the vertex shader, and the order must match what StripBuilder
    // writes.
    const int offsets[] = {0, 3, 6, 8}, sizes[] = {3, 3, 2, 4};
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(std::uintptr_t(offsets[a]) * sizeof(float)));
    }
    glBindVertexArray(0);
}

// One buffer carries the strips of the current draw list, so this runs after drawList.Build and
// before the first strip is drawn. The vertex array keeps its link to the buffer name, so new
// contents need no new attribute setup.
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

// The first enabled directional light becomes the sun, which PrepareCamera later uses for shadows.
// Without one the light colour stays black, so the direction pointing down has no effect.
void SceneDrawer::SetFrameUniforms() {
    const RenderSettingsState& settings = RenderSettings::Values();
    Vector3 lightDirection(0, -1, 0);
    Color lightColor(0, 0, 0, 1);
    sun = Ref<Light>();
    for (const Ref<Light>& light : FindObjectsOfType<Light>())
        if (light && light->enabled() && light->type == LightType::Directional) {
            lightDirection = light->transform()->forward();
            lightColor = light->color * light->intensity;
            sun = light;
            break;
        }
    const Color ambient = settings.ambientLight * settings.ambientIntensity;
    glUniform3f(program.Uniform("lightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(program.Uniform("lightColor"), lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(program.Uniform("ambient"), ambient.r, ambient.g, ambient.b);
    glUniform3f(program.Uniform("skyColor"), settings.ambientSkyColor.r, settings.ambientSkyColor.g,
                settings.ambientSkyColor.b);
    glUniform3f(program.Uniform("groundColor"), settings.ambientGroundColor.r, settings.ambientGroundColor.g,
                settings.ambientGroundColor.b);
    // 0 switches fog off in the shader; 1 is linear, 2 exponential and 3 squared exponential, so
    // the FogMode numbers must match. Linear fog from 10 to 110 at distance 60 keeps (110 - 60) /
    // 100 = 0.5 of the surface colour.
    glUniform1i(program.Uniform("fogMode"), settings.fog ? int(settings.fogMode) : 0);
    glUniform4f(program.Uniform("fogColor"), settings.fogColor.r, settings.fogColor.g, settings.fogColor.b,
                1.0f);
    glUniform3f(program.Uniform("fogParams"), settings.fogStartDistance, settings.fogEndDistance,
                settings.fogDensity);
    glUniform1i(program.Uniform("mainTex"), 0);
    glUniform1i(program.Uniform("shadowMap"), ShadowUnit);
    // One name per projector slot, so raising ProjectorSet::Max means adding names here and
    // samplers and array sizes in the shader.
    const char* const projectorTextures[] = {"projectorTex0", "projectorTex1", "projectorTex2",
                                             "projectorTex3"};
    for (int i = 0; i < ProjectorSet::Max; ++i)
        glUniform1i(program.Uniform(projectorTextures[i]), FirstProjectorUnit + i);
    lights.Gather();
}

// The program has to be current before its uniforms are set, and gpuSkinning is decided before
// renderers.Gather so the gather can take account of it. The scissor test is on because glClear
// ignores the viewport, and one camera's clear would otherwise wipe the whole target.
void SceneDrawer::Begin() {
    glUseProgram(program.handle());
    SetFrameUniforms();
    renderers.gpuSkinning = uniforms.bones >= 0;
    renderers.Gather();
    glEnable(GL_SCISSOR_TEST);
}

// A sampler object overrides the parameters of whatever texture sits on its unit, so one left
// bound would change how later code samples; a depth mask left off would stop later depth clears.
void SceneDrawer::End(int width, int height) {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (GLuint unit = 0; unit < GLuint(FirstProjectorUnit + ProjectorSet::Max); ++unit)
        glBindSampler(unit, 0);
    glActiveTexture(GL_TEXTURE0);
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

// Returns whether there was a camera for the window, so it is false when cameras only drew into
// textures or the program is not valid. Visibility is reset before that early return, so with no
// cameras nothing stays marked visible.
bool SceneDrawer::Draw(int width, int height, TextureCache& textures, unsigned screen) {
    const auto intoTextures = CamerasByDepth(true);
    const auto onWindow = CamerasByDepth(false);
    ForgetVisibility();
    if ((intoTextures.empty() && onWindow.empty()) || !program.valid()) return false;
    // Makes DrawCamera record what these cameras see; it is turned off again below, so a later
    // DrawOne leaves visibility alone.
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
    // Pruning waits for the last draw, so no target is deleted while a camera may still sample it.
    meshCache.Prune();
    targets.Prune();
    return !onWindow.empty();
}

// Unlike Draw it does not ask whether the camera is active, and does not reset visibility or
// prune. A target texture takes precedence over the screen. The transform is checked because
// PrepareCamera reads the eye position from it.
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
    // Only renderers marked by DrawCamera are in this list, so the rest need no visit. Get can
    // come back null for one destroyed since, which is skipped.
    for (const Ref<Renderer>& renderer : visible)
        if (Renderer* r = renderer.Get()) r->SetVisibleByBackend(false);
    visible.clear();
}

unsigned SceneDrawer::TextureFor(const MaterialInputs& inputs, TextureCache& textures, unsigned ownTarget) {
    return TextureOf(inputs.mainTexture.Get(), textures, ownTarget);
}

// What cannot be sampled falls back to the white texture, which leaves the shader's product of
// colour and tint as it is. A render texture that nothing has drawn into gets its target made
// here. An ownTarget of 0 matches no texture.
unsigned SceneDrawer::TextureOf(const Texture* texture, TextureCache& textures, unsigned ownTarget) {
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

// The clamps keep the two indices within 0 to 2 and 0 to 3, the range SamplerFor may be given. No
// texture gives 1 and 1, which clamps to the edge.
unsigned SceneDrawer::Sampler(const Texture* texture) {
    const int filter = texture != nullptr ? std::clamp(int(texture->filterMode), 0, 2) : 1;
    const int wrap = texture != nullptr ? std::clamp(int(texture->wrapMode), 0, 3) : 1;
    return SamplerFor(filter, wrap);
}

// Projected textures never repeat outside their frustum.
unsigned SceneDrawer::ClampSampler() {
    return SamplerFor(int(FilterMode::Bilinear), int(TextureWrapMode::Clamp));
}

// Creates a sampler the first time a pair is asked for; the reference writes its name into the
// table for later calls. Filters other than Point become linear without mip levels, and wrap modes
// 2 and 3 both become mirrored repeat.
unsigned SceneDrawer::SamplerFor(int filter, int wrap) {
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

// Runs at the start of DrawCamera, before the viewport and scissor are set, because shadows are
// rendered here for this camera's view. That pass may change the framebuffer, program and scissor
// test, so the framebuffer is saved first and all three are set again afterwards.
void SceneDrawer::PrepareCamera(const Camera& camera, TextureCache& textures) {
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    const Light* light = sun.Get();
    const bool shadowed = light != nullptr && shadows.Render(*light, camera, renderers, meshCache);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glUseProgram(program.handle());
    glEnable(GL_SCISSOR_TEST);
    // With shadowOn at 0 the shader returns full sunlight before reading the cascade uniforms, so
    // those may keep old values.
    glUniform1i(program.Uniform("shadowOn"), shadowed ? 1 : 0);
    if (shadowed) {
        glUniform1f(program.Uniform("shadowStrength"), light->shadowStrength);
        const int cascades = shadows.cascadeCount();
        // Matrix i starts at float 16 * i and its sphere at 4 * i. The count may not pass
        // ShadowCascades::Max or the 4 entries of the shader's arrays.
        float matrices[16 * ShadowCascades::Max], spheres[4 * ShadowCascades::Max];
        for (int i = 0; i < cascades; ++i) {
            std::copy(shadows.worldToShadow(i).m, shadows.worldToShadow(i).m + 16, matrices + 16 * i);
            const ShadowCascades::Cascade& c = shadows.cascade(i);
            spheres[4 * i] = c.centre.x, spheres[4 * i + 1] = c.centre.y, spheres[4 * i + 2] = c.centre.z;
            spheres[4 * i + 3] = c.radius;
        }
        glUniform1i(program.Uniform("cascadeCount"), cascades);
        glUniformMatrix4fv(program.Uniform("worldToShadow"), cascades, GL_FALSE, matrices);
        glUniform4fv(program.Uniform("cascadeSphere"), cascades, spheres);
        // The shader finds cascade c's tile at (c & 1, c >> 1) * tileShare; with a share of 0.5,
        // cascade 3 lies at (0.5, 0.5).
        glUniform1f(program.Uniform("tileShare"), shadows.tileShare());
        glActiveTexture(GL_TEXTURE0 + ShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadows.texture());
        glBindSampler(ShadowUnit, 0);
    }
    const Vector3 eye = camera.transform()->position();
    glUniform3f(program.Uniform("cameraPosition"), eye.x, eye.y, eye.z);
    // The gathered sources stay in use for the whole camera: SetItemUniforms builds its mask from
    // the same list, so their index must match the uniform index.
    projectors.Gather(eye);
    const auto& sources = projectors.sources();
    glUniform1i(program.Uniform("projectorCount"), int(sources.size()));
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ProjectorSet::Source& p = sources[i];
        const std::string at = "[" + std::to_string(i) + "]";
        glUniformMatrix4fv(program.Uniform(("projectorMatrix" + at).c_str()), 1, GL_FALSE, p.worldToClip.m);
        glUniform4f(program.Uniform(("projectorColor" + at).c_str()), p.color.r, p.color.g, p.color.b,
                    p.color.a);
        glUniform1i(program.Uniform(("projectorDecal" + at).c_str()), p.decal ? 1 : 0);
        glActiveTexture(GL_TEXTURE0 + FirstProjectorUnit + GLenum(i));
        glBindTexture(GL_TEXTURE_2D, TextureOf(p.texture, textures, 0));
        glBindSampler(FirstProjectorUnit + GLuint(i), ClampSampler());
    }
    glActiveTexture(GL_TEXTURE0);
}

// The nearest spot and point lights that reach the item, as the quality settings' pixel light
// count allows.
void SceneDrawer::SetItemLights(const DrawList::Item& item) {
    // Compares against what this camera last sent to skip uniform calls. If items use lights {2,
    // 5}, none, then {2, 5} again, the second sends only a count of 0 and leaves the arrays, and
    // the third matches sentLights and sends only a count of 2.
    int count = 0;
    const std::vector<int>* chosen = nullptr;
    if (item.lit && !lights.sources().empty()) {
        const ItemSphere sphere = SphereOf(item);
        const GameObject* object = item.renderer->gameObject().Get();
        const int limit = QualitySettings::Values().pixelLightCount;
        chosen = &lights.For(sphere.centre, sphere.radius, object ? object->layer() : 0, limit);
        count = int(chosen->size());
    }
    // Neighbours mostly share their lights: the arrays are sent only when the set changes.
    if (count == 0 || (chosen != nullptr && *chosen == sentLights)) {
        if (count != sentCount) glUniform1i(uniforms.lightCount, count);
        sentCount = count;
        return;
    }
    // Sized for MaxPerObject, so lights.For must not choose more than that.
    float positions[4 * SceneLights::MaxPerObject], colors[4 * SceneLights::MaxPerObject],
        spots[4 * SceneLights::MaxPerObject], inner[SceneLights::MaxPerObject];
    int at = 0;
    for (int index : *chosen) {
        const SceneLights::Source& s = lights.sources()[std::size_t(index)];
        float* p = positions + 4 * at;
        p[0] = s.position.x, p[1] = s.position.y, p[2] = s.position.z, p[3] = s.range;
        float* c = colors + 4 * at;
        c[0] = s.color.r, c[1] = s.color.g, c[2] = s.color.b, c[3] = 1.0f;
        float* d = spots + 4 * at;
        d[0] = s.forward.x, d[1] = s.forward.y, d[2] = s.forward.z, d[3] = s.cosOuter;
        inner[at] = s.cosInner;
        ++at;
    }
    glUniform4fv(uniforms.lightPositionRange, count, positions);
    glUniform4fv(uniforms.lightColors, count, colors);
    glUniform4fv(uniforms.lightSpot, count, spots);
    glUniform1fv(uniforms.lightInner, count, inner);
    if (count != sentCount) glUniform1i(uniforms.lightCount, count);
    sentCount = count;
    // These are indices into lights.sources(), so they mean something only until the next Gather;
    // DrawCamera clears them for each camera.
    sentLights = *chosen;
}

// The sphere around what the item draws: its mesh's box through its matrix, or its renderer's box.
SceneDrawer::ItemSphere SceneDrawer::SphereOf(const DrawList::Item& item) {
    // Items without a mesh are strips, and their renderer's box is used as it is, with no matrix
    // applied.
    if (item.mesh == nullptr) {
        const Bounds box = item.renderer->bounds();
        return {box.center, box.extents.Magnitude()};
    }
    const Bounds& box = item.mesh->bounds();
    const float* m = item.model.m;
    // Squared lengths of the matrix's three axes, which are the squared scales. The largest one
    // scales the box's half diagonal, so the sphere covers the box under uneven scale too: extents
    // (1, 2, 2) have length 3, and scales 1, 3 and 2 give 3 * 3 = 9.
    const float x = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const float y = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    const float z = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    return {item.model.MultiplyPoint3x4(box.center),
            box.extents.Magnitude() * std::sqrt(std::max({x, y, z}))};
}

// Uniforms keep the previous item's values, so an item must overwrite whatever the shader will
// read for it. The rotation is skipped at reflectivity 0, as the shader does not use it then.
void SceneDrawer::SetItemUniforms(const DrawList::Item& item) {
    const MaterialInputs& in = *item.inputs;
    glUniform4f(uniforms.color, in.color.r, in.color.g, in.color.b, in.color.a);
    glUniform3f(uniforms.emission, in.emission.r, in.emission.g, in.emission.b);
    glUniform4f(uniforms.mainTexST, in.mainTextureST.x, in.mainTextureST.y, in.mainTextureST.z,
                in.mainTextureST.w);
    glUniform1i(uniforms.lit, item.lit ? 1 : 0);
    glUniformMatrix4fv(uniforms.model, 1, GL_FALSE, item.model.m);
    glUniform4f(uniforms.looks, in.glow, in.mud, in.dust, in.wetness);
    glUniform1f(uniforms.reflectivity, in.reflectivity);
    if (in.reflectivity > 0.0f) glUniformMatrix4fv(uniforms.rotation, 1, GL_FALSE, in.rotation.m);
    glUniform1i(uniforms.receiveShadows, item.renderer->receiveShadows ? 1 : 0);
    glUniform1i(uniforms.skinned, item.bones != nullptr ? 1 : 0);
    // Three vec4s per bone, so 20 bones send 60.
    if (item.bones != nullptr) glUniform4fv(uniforms.bones, item.boneCount * 3, item.bones);
    const GameObject* object = item.renderer->gameObject().Get();
    // The mask with 31 keeps the shift inside 32 bits, since a larger shift is undefined; an item
    // without an object counts as layer 0.
    const std::uint32_t layerBit = 1u << (unsigned(object != nullptr ? object->layer() : 0) & 31u);
    // Bit i is set when projector i may fall on this item's layer. With three projectors of which
    // the second ignores the layer, the mask is 1 + 4 = 5.
    int mask = 0;
    const auto& sources = projectors.sources();
    for (std::size_t i = 0; i < sources.size(); ++i)
        if ((sources[i].ignoreLayers & layerBit) == 0) mask |= 1 << i;
    glUniform1i(uniforms.projectorMask, mask);
    SetItemLights(item);
}

// PrepareCamera comes first because its shadow pass may change GL state; viewport, scissor and
// clear follow, then the draw list is built and drawn in list order. ownTarget is 0 for the
// window.
void SceneDrawer::DrawCamera(const Camera& camera, int x, int y, int w, int h, TextureCache& textures,
                             unsigned ownTarget) {
    if (w <= 0 || h <= 0) return;
    PrepareCamera(camera, textures);
    // -1 equals no real count, so the first item sends its light count even when it is 0.
    sentCount = -1;
    sentLights.clear();
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    // sky.Draw may switch programs, hence the glUseProgram after it. A clear flag that matches
    // none of the branches clears nothing, and the camera draws over what the target holds.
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
    // A renderer can own several items and be seen by several cameras; the isVisible check puts it
    // in the list once.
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
    // Equal depth passes, so a later item that covers the same surface still shows.
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    // Both faces draw: the depth test hides the back ones of closed meshes.
    for (const DrawList::Item& item : drawList.items()) {
        // Shadows-only copies draw into the shadow map alone.
        if (item.renderer->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        const MeshCache::Gpu* gpu = item.mesh != nullptr ? meshCache.Get(*item.mesh) : nullptr;
        // The cast turns a negative subMesh into a huge number, so this one test rejects both ends
        // of the range. A mesh the cache cannot supply is skipped as well.
        if (item.mesh != nullptr && (gpu == nullptr || std::size_t(item.subMesh) >= gpu->subMeshes.size()))
            continue;
        const MeshCache::SubMesh sub =
            gpu != nullptr ? gpu->subMeshes[std::size_t(item.subMesh)] : MeshCache::SubMesh{};
        if (gpu != nullptr && sub.count == 0) continue;
        const MaterialInputs& in = *item.inputs;
        SetItemUniforms(item);
        glBindTexture(GL_TEXTURE_2D, TextureFor(in, textures, ownTarget));
        glBindSampler(0, Sampler(in.mainTexture.Get()));
        // Transparent items test depth but do not write it, so they never hide each other and the
        // list's order decides how they blend. Both branches set the blend and depth mask, because
        // the previous item may have been of the other kind.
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
        // sub.first counts indices and GL wants bytes: index 300 starts at byte 300 * 4 = 1200.
        glDrawElements(GL_TRIANGLES, GLsizei(sub.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(sub.first) * 4u));
    }
    reflections.Draw(camera, drawList, meshCache);
    // The last item may have been transparent and left depth writes off.
    glDepthMask(GL_TRUE);
}
