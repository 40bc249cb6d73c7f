#include "engine/platform/SkyDrawer.h"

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

const char* const fragmentSource = R"(#version 330 core
in vec2 ndc;
uniform mat4 inverseViewProjection;
uniform vec3 cameraPosition;
uniform vec3 sky;
uniform vec3 equator;
uniform vec3 ground;
out vec4 outColor;
void main() {
    vec4 far = inverseViewProjection * vec4(ndc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - cameraPosition);
    float up = direction.y;
    vec3 rgb = up >= 0.0 ? mix(equator, sky, pow(up, 0.5)) : mix(equator, ground, pow(-up, 0.5));
    outColor = vec4(rgb, 1.0);
})";

}  // namespace

SkyDrawer::SkyDrawer() : program("sky", vertexSource, fragmentSource) {
    glGenVertexArrays(1, &vao);
}

SkyDrawer::~SkyDrawer() {
    glDeleteVertexArrays(1, &vao);
}

SkyDrawer::Colors SkyDrawer::FromSettings() {
    const RenderSettingsState& settings = RenderSettings::Values();
    Colors colors{settings.ambientSkyColor, settings.ambientEquatorColor, settings.ambientGroundColor, false};
    const Material* skybox = settings.skybox.Get();
    if (skybox == nullptr || !skybox->shader()) return colors;
    colors.gradient = true;
    const int tint = Shader::PropertyToID("_SkyTint"), exposure = Shader::PropertyToID("_Exposure");
    if (skybox->HasProperty(tint)) {
        const float e = skybox->HasProperty(exposure) ? skybox->GetFloat(exposure) : 1.0f;
        const Color t = skybox->GetColor(tint);
        colors.sky = Color(t.r * e, t.g * e, t.b * e, 1.0f);
    }
    return colors;
}

void SkyDrawer::Draw(const Camera& camera) {
    const Colors colors = FromSettings();
    if (!colors.gradient || !program.valid()) {
        glClearColor(colors.sky.r, colors.sky.g, colors.sky.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program.handle());
    const Matrix4x4 inverse = (camera.projectionMatrix() * camera.worldToCameraMatrix()).Inverse();
    const Vector3 eye = camera.transform()->position();
    glUniformMatrix4fv(program.Uniform("inverseViewProjection"), 1, GL_FALSE, inverse.m);
    glUniform3f(program.Uniform("cameraPosition"), eye.x, eye.y, eye.z);
    glUniform3f(program.Uniform("sky"), colors.sky.r, colors.sky.g, colors.sky.b);
    glUniform3f(program.Uniform("equator"), colors.equator.r, colors.equator.g, colors.equator.b);
    glUniform3f(program.Uniform("ground"), colors.ground.r, colors.ground.g, colors.ground.b);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(GLuint(previous));
}
