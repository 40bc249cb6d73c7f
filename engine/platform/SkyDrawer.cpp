/*
 * Fills the background before the scene is drawn. Draw reads the render settings anew on each call
 * through FromSettings; a skybox material with a shader gives a gradient with clouds, sun and
 * moon, anything else a plain clear to the sky colour. Both paths clear the depth buffer, and the
 * gradient covers the whole viewport without a depth test, so scene geometry has to come
 * afterwards. The gradient path restores the caller's program but leaves depth testing and
 * blending off.
 */
#include "engine/platform/SkyDrawer.h"

#include "engine/core/Vector4.h"
#include "engine/platform/Gl.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/Transform.h"

namespace {

// One triangle over the whole viewport; each pixel's view direction from the inverse matrices.
const char* const vertexSource = R"(#version 330 core
out vec2 ndc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
})";

// The inverse matrix takes the pixel's far point back to the world, and subtracting the camera
// gives the view ray. The square root makes the colours change fastest near the horizon: a height
// of 0.25 is already halfway to the sky colour. Coverage 0.5 puts the cloud edge at 0.3, so
// density below that is clear and from 0.6 fully covered. Sun size is an angle in radians, with a
// soft rim out to 1.15 times it. Full cloud cover takes away 90% of the sun's and moon's light.
const char* const fragmentSource = R"(#version 330 core
in vec2 ndc;
uniform mat4 inverseViewProjection;
uniform vec3 cameraPosition;
uniform vec3 sky;
uniform vec3 equator;
uniform vec3 ground;
uniform vec3 sunDirection;
uniform vec3 moonDirection;
uniform float sunSize;
uniform float moonBrightness;
uniform float moonHalo;
uniform float cloudCoverage;
uniform float cloudOpacity;
uniform vec3 cloudColor;
out vec4 outColor;
float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float clouds(vec2 p) {
    float sum = 0.0, amplitude = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += amplitude * noise(p);
        p *= 2.03;
        amplitude *= 0.5;
    }
    return sum;
}
void main() {
    vec4 far = inverseViewProjection * vec4(ndc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - cameraPosition);
    float up = direction.y;
    vec3 rgb = up >= 0.0 ? mix(equator, sky, pow(up, 0.5)) : mix(equator, ground, pow(-up, 0.5));
    float cover = 0.0;
    if (up > 0.0 && cloudCoverage > 0.0) {
        // A cloud deck overhead: the view ray meets a plane, so clouds shrink toward the horizon.
        vec2 p = direction.xz / max(up, 0.06) * 0.9 + vec2(17.3, 5.1);
        float density = clouds(p);
        float edge = 0.9 - 1.2 * cloudCoverage;
        cover = smoothstep(edge, edge + 0.3, density) * cloudOpacity;
        cover *= smoothstep(0.0, 0.12, up);
        rgb = mix(rgb, cloudColor, clamp(cover, 0.0, 1.0));
    }
    if (sunSize > 0.0 && sunDirection.y > -0.05) {
        float s = dot(direction, sunDirection);
        float disc = smoothstep(cos(sunSize * 1.15), cos(sunSize), s);
        float glow = pow(max(s, 0.0), 48.0) * 0.35;
        rgb += vec3(1.0, 0.95, 0.85) * (disc * 1.5 + glow) * (1.0 - 0.9 * cover);
    }
    if (moonBrightness > 0.0 && moonDirection.y > -0.05) {
        float m = dot(direction, moonDirection);
        float disc = smoothstep(cos(0.03), cos(0.025), m);
        float halo = pow(max(m, 0.0), 200.0) * 0.01 * moonHalo;
        rgb += vec3(0.85, 0.88, 1.0) * (disc * 0.25 * moonBrightness + halo) * (1.0 - 0.9 * cover);
    }
    outColor = vec4(rgb, 1.0);
})";

}  // namespace

SkyDrawer::SkyDrawer() : program("sky", vertexSource, fragmentSource) {
    // A core profile needs a vertex array bound to draw, even though this one has no attributes:
    // the shader makes the corners (-1, -1), (3, -1) and (-1, 3) from the vertex number.
    glGenVertexArrays(1, &vao);
}

SkyDrawer::~SkyDrawer() {
    glDeleteVertexArrays(1, &vao);
}

SkyDrawer::Colors SkyDrawer::FromSettings() {
    const RenderSettingsState& settings = RenderSettings::Values();
    // The ambient colours stay in place for whatever the skybox does not set, and `gradient` false
    // tells Draw to use a plain clear.
    Colors colors{settings.ambientSkyColor, settings.ambientEquatorColor, settings.ambientGroundColor, false};
    const Material* skybox = settings.skybox.Get();
    if (skybox == nullptr || !skybox->shader()) return colors;
    colors.gradient = true;
    const int tint = Shader::PropertyToID("_SkyTint"), exposure = Shader::PropertyToID("_Exposure");
    if (skybox->HasProperty(tint)) {
        // A missing exposure counts as 1. A tint of 0.5 with exposure 1.3 gives 0.65; the product
        // is not clamped, and alpha is left out of it. Exposure is not read when the tint is
        // missing.
        const float e = skybox->HasProperty(exposure) ? skybox->GetFloat(exposure) : 1.0f;
        const Color t = skybox->GetColor(tint);
        colors.sky = Color(t.r * e, t.g * e, t.b * e, 1.0f);
    }
    // This helper and the two after it leave their target untouched when the material lacks the
    // property, so the value already in `colors` stays.
    const auto color = [&](const char* name, Color& into) {
        if (skybox->HasProperty(name)) into = skybox->GetColor(name);
    };
    const auto number = [&](const char* name, float& into) {
        if (skybox->HasProperty(name)) into = skybox->GetFloat(name);
    };
    const auto direction = [&](const char* name, Vector3& into) {
        if (!skybox->HasProperty(name)) return;
        const Vector4 v = skybox->GetVector(name);
        // The shader compares dot products with cosines of angles, which holds for unit vectors
        // only; a longer one would swell the disc.
        into = Vector3(v.x, v.y, v.z).Normalized();
    };
    color("_HorizonColor", colors.equator);
    color("_GroundColor", colors.ground);
    color("_CloudColor", colors.cloudColor);
    direction("_SunDirection", colors.sunDirection);
    direction("_MoonDirection", colors.moonDirection);
    number("_SunSize", colors.sunSize);
    number("_MoonBrightness", colors.moonBrightness);
    number("_MoonHalo", colors.moonHalo);
    number("_CloudCoverage", colors.cloudCoverage);
    number("_CloudOpacity", colors.cloudOpacity);
    return colors;
}

void SkyDrawer::Draw(const Camera& camera) {
    const Colors colors = FromSettings();
    // A program that failed to build falls back to the plain clear as well, so the frame still
    // gets a background.
    if (!colors.gradient || !program.valid()) {
        glClearColor(colors.sky.r, colors.sky.g, colors.sky.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Colour needs no clear here because the triangle writes every pixel of the viewport.
    glClear(GL_DEPTH_BUFFER_BIT);
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program.handle());
    // Projection times view takes world to clip space, so the inverse takes clip space back to
    // world, as the shader's ray needs.
    const Matrix4x4 inverse = (camera.projectionMatrix() * camera.worldToCameraMatrix()).Inverse();
    const Vector3 eye = camera.transform()->position();
    glUniformMatrix4fv(program.Uniform("inverseViewProjection"), 1, GL_FALSE, inverse.m);
    glUniform3f(program.Uniform("cameraPosition"), eye.x, eye.y, eye.z);
    glUniform3f(program.Uniform("sky"), colors.sky.r, colors.sky.g, colors.sky.b);
    glUniform3f(program.Uniform("equator"), colors.equator.r, colors.equator.g, colors.equator.b);
    glUniform3f(program.Uniform("ground"), colors.ground.r, colors.ground.g, colors.ground.b);
    const auto vector = [&](const char* name, Vector3 v) {
        glUniform3f(program.Uniform(name), v.x, v.y, v.z);
    };
    vector("sunDirection", colors.sunDirection);
    vector("moonDirection", colors.moonDirection);
    glUniform1f(program.Uniform("sunSize"), colors.sunSize);
    glUniform1f(program.Uniform("moonBrightness"), colors.moonBrightness);
    glUniform1f(program.Uniform("moonHalo"), colors.moonHalo);
    glUniform1f(program.Uniform("cloudCoverage"), colors.cloudCoverage);
    glUniform1f(program.Uniform("cloudOpacity"), colors.cloudOpacity);
    glUniform3f(program.Uniform("cloudColor"), colors.cloudColor.r, colors.cloudColor.g, colors.cloudColor.b);
    // With the depth test off nothing is written to depth either, so the cleared value stays and
    // scene geometry can draw over the sky. Blending is off so that the sky replaces the old
    // colour outright.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Puts back the program that was current on entry, so the caller can go on setting its
    // uniforms.
    glUseProgram(GLuint(previous));
}
