#include "engine/platform/SceneDrawer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

const char* const vertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec3 worldNormal;
out float viewDistance;
void main() {
    vec4 world = model * vec4(position, 1.0);
    vec4 eye = view * world;
    viewDistance = length(eye.xyz);
    worldNormal = mat3(model) * normal;
    gl_Position = projection * eye;
})";

const char* const fragmentSource = R"(#version 330 core
in vec3 worldNormal;
in float viewDistance;
uniform vec4 color;
uniform int lit;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform int fogMode;
uniform vec4 fogColor;
uniform vec3 fogParams;
out vec4 outColor;
void main() {
    vec3 rgb = color.rgb;
    if (lit != 0) {
        float diffuse = max(dot(normalize(worldNormal), -lightDirection), 0.0);
        rgb = color.rgb * (ambient + lightColor * diffuse);
    }
    float fog = 1.0;
    if (fogMode == 1) fog = clamp((fogParams.y - viewDistance) / max(fogParams.y - fogParams.x, 1e-4), 0.0, 1.0);
    else if (fogMode == 2) fog = exp(-fogParams.z * viewDistance);
    else if (fogMode == 3) fog = exp(-pow(fogParams.z * viewDistance, 2.0));
    outColor = vec4(mix(fogColor.rgb, rgb, fog), color.a);
})";

struct Item {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    Ref<Material> material;
    float distance;
    bool transparent;
};

}  // namespace

SceneDrawer::SceneDrawer() : program("scene", vertexSource, fragmentSource) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
}

SceneDrawer::~SceneDrawer() {
    glDeleteBuffers(1, &ebo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

bool SceneDrawer::Draw(int width, int height) {
    std::vector<Ref<Camera>> cameras;
    for (const Ref<Camera>& c : Camera::allCameras())
        if (c && c->isActiveAndEnabled() && !c->targetTexture) cameras.push_back(c);
    if (cameras.empty() || !program.valid()) return false;
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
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
    const auto renderers = FindObjectsOfType<MeshRenderer>();

    glUseProgram(program.handle());
    glUniform3f(program.Uniform("lightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(program.Uniform("lightColor"), lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(program.Uniform("ambient"), ambient.r, ambient.g, ambient.b);
    glUniform1i(program.Uniform("fogMode"), settings.fog ? int(settings.fogMode) : 0);
    glUniform4f(program.Uniform("fogColor"), settings.fogColor.r, settings.fogColor.g, settings.fogColor.b,
                1.0f);
    glUniform3f(program.Uniform("fogParams"), settings.fogStartDistance, settings.fogEndDistance,
                settings.fogDensity);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);

    glEnable(GL_SCISSOR_TEST);
    for (const Ref<Camera>& camera : cameras) {
        const Rect r = camera->rect;
        const int x = int(r.x * float(width)), y = int(r.y * float(height));
        const int w = int(r.width * float(width)), h = int(r.height * float(height));
        if (w <= 0 || h <= 0) continue;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        if (camera->clearFlags == CameraClearFlags::Skybox ||
            camera->clearFlags == CameraClearFlags::SolidColor) {
            const Color c = camera->clearFlags == CameraClearFlags::SolidColor ? camera->backgroundColor
                                                                               : settings.ambientSkyColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera->clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const Matrix4x4 view = camera->worldToCameraMatrix();
        const Matrix4x4 projection = camera->projectionMatrix();
        glUniformMatrix4fv(program.Uniform("view"), 1, GL_FALSE, view.m);
        glUniformMatrix4fv(program.Uniform("projection"), 1, GL_FALSE, projection.m);
        const Vector3 eye = camera->transform()->position();

        std::vector<Item> items;
        for (const Ref<MeshRenderer>& renderer : renderers) {
            if (!renderer || !renderer->isActiveAndEnabled()) continue;
            const Ref<GameObject> object = renderer->gameObject();
            if (!object || !(camera->cullingMask & (1u << (unsigned(object->layer()) & 31u)))) continue;
            const Ref<MeshFilter> filter = object->GetComponent<MeshFilter>();
            const Ref<Mesh> mesh = filter ? filter->sharedMesh : Ref<Mesh>();
            if (!mesh || mesh->vertices().empty()) continue;
            const Ref<Material> material = renderer->sharedMaterial();
            const bool transparent = material && material->renderQueue() >= 2500;
            const float distance = (renderer->bounds().center - eye).Magnitude();
            items.push_back({renderer.Get(), mesh.Get(), material, distance, transparent});
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.transparent != b.transparent) return !a.transparent;
            return a.transparent ? a.distance > b.distance : a.distance < b.distance;
        });
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both faces draw: the depth test hides the back ones of closed meshes.
        for (const Item& item : items) {
            const bool known = item.material && item.material->shader();
            // Without a material or shader: unlit magenta, so the fault shows; logged once.
            const Color color = known ? item.material->color() : Color(1, 0, 1, 1);
            if (!known && reported.insert(item.renderer->GetInstanceID()).second)
                Log::Error("Platform", "{0} has no material or shader; drawn magenta", item.renderer->name());
            const std::string shaderName = known ? item.material->shader()->name() : std::string("Unlit");
            glUniform4f(program.Uniform("color"), color.r, color.g, color.b, color.a);
            glUniform1i(program.Uniform("lit"), shaderName.find("Unlit") == std::string::npos ? 1 : 0);
            glUniformMatrix4fv(program.Uniform("model"), 1, GL_FALSE,
                               item.renderer->transform()->localToWorldMatrix().m);
            const auto& positions = item.mesh->vertices();
            const auto& normals = item.mesh->normals();
            std::vector<float> data;
            data.reserve(positions.size() * 6);
            for (std::size_t i = 0; i < positions.size(); ++i) {
                const Vector3 n = i < normals.size() ? normals[i] : Vector3(0, 0, 0);
                data.insert(data.end(), {positions[i].x, positions[i].y, positions[i].z, n.x, n.y, n.z});
            }
            std::vector<std::uint32_t> indices;
            for (int t : item.mesh->triangles())
                if (t >= 0 && std::size_t(t) < positions.size()) indices.push_back(std::uint32_t(t));
            if (indices.empty()) continue;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                         GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(),
                         GL_STREAM_DRAW);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(0));
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            if (item.transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glViewport(0, 0, width, height);
    return true;
}
