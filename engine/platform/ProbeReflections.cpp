/*
 * Captures surroundings into strip textures and later blends them over metallic meshes as a second
 * pass. RefreshRealtime asks due probes to render; Capture draws six views through SceneDrawer
 * into one shared face target and copies each into the probe's own strip, kept in `captured` by
 * instance id. Draw reads those strips, picking two probes per mesh. The `Faces` table ties both
 * sides together: the capture cameras are turned by it, and the fragment shader gets the same
 * vectors to find a direction's place in the strip.
 */
#include "engine/platform/ProbeReflections.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/platform/DrawList.h"
#include "engine/platform/Gl.h"
#include "engine/platform/GlProgram.h"
#include "engine/platform/MeshCache.h"
#include "engine/platform/SceneDrawer.h"
#include "engine/platform/SkinningGlsl.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

// The six views: forward and up of each face, in the order of the strip.
struct Face {
    // Right is not stored, since the shader derives it as up x forward.
    Vector3 forward, up;
};
// The shader's face numbers 0 to 5 are positions in this table, so reordering it means changing
// the choice in Look as well. The two vertical views take a z axis as up, because an up parallel
// to forward would leave the right vector at zero.
constexpr std::array<Face, 6> Faces = {{{{1, 0, 0}, {0, 1, 0}},
                                        {{-1, 0, 0}, {0, 1, 0}},
                                        {{0, 1, 0}, {0, 0, -1}},
                                        {{0, -1, 0}, {0, 0, 1}},
                                        {{0, 0, 1}, {0, 1, 0}},
                                        {{0, 0, -1}, {0, 1, 0}}}};

// The world position and normal go to the fragment shader, which mirrors the view ray per pixel.
// For a skinned mesh the placement must follow the bones, so Draw sets "skinned" and "bones" for
// each item beside the model matrix.
const std::string reflectVertex = SkinningGlsl::Program(R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec3 worldPosition;
out vec3 worldNormal;
void main() {
    mat4 place = Placement(model);
    vec4 world = place * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(place) * normal;
    gl_Position = projection * view * world;
})");

// The face a direction falls on and where on it, as the capture's cameras saw it: the face's
// right is up x forward (left-handed), x and y over the forward distance.
const char* const reflectFragment = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
uniform vec3 eye;
uniform vec3 forwards[6];
uniform vec3 ups[6];
uniform sampler2D nearFaces;
uniform sampler2D farFaces;
uniform float farShare;
uniform float strength;
out vec4 outColor;
vec3 Look(sampler2D faces, vec3 d) {
    vec3 a = abs(d);
    int face = a.x >= a.y && a.x >= a.z ? (d.x > 0.0 ? 0 : 1) : (a.y >= a.z ? (d.y > 0.0 ? 2 : 3) : (d.z > 0.0 ? 4 : 5));
    vec3 f = forwards[face], u = ups[face], r = cross(u, f);
    float depth = dot(d, f);
    vec2 uv = clamp(vec2(dot(d, r), dot(d, u)) / depth * 0.5 + 0.5, 0.002, 0.998);
    return texture(faces, vec2((float(face) + uv.x) / 6.0, uv.y)).rgb;
}
void main() {
    vec3 n = normalize(worldNormal);
    vec3 view = normalize(worldPosition - eye);
    vec3 d = reflect(view, n);
    vec3 c = Look(nearFaces, d);
    if (farShare > 0.0) c = mix(c, Look(farFaces, d), farShare);
    outColor = vec4(c, strength);
})";

}  // namespace

ProbeReflections::ProbeReflections()
    : program(std::make_unique<GlProgram>("probe reflection", reflectVertex.c_str(), reflectFragment)) {}

// Deletes the strips and the shared face target; the probes themselves are not owned here.
ProbeReflections::~ProbeReflections() {
    for (auto& [id, c] : captured) glDeleteTextures(1, &c.faces);
    if (faceFbo != 0) glDeleteFramebuffers(1, &faceFbo);
    if (faceColor != 0) glDeleteTextures(1, &faceColor);
    if (faceDepth != 0) glDeleteRenderbuffers(1, &faceDepth);
}

// Frees the strips of probes whose handle no longer leads to an object. Draw runs it first, so its
// search does not meet a vanished probe. erase hands back the next iterator, so the loop advances
// itself only when it keeps an entry.
void ProbeReflections::DropGone() {
    for (auto it = captured.begin(); it != captured.end();)
        if (!it->second.probe) {
            glDeleteTextures(1, &it->second.faces);
            it = captured.erase(it);
        } else {
            ++it;
        }
}

// Renders the six faces one after another and replaces what the probe had captured before.
// Framebuffer 0 is bound on return, so a caller drawing elsewhere must bind its own again.
void ProbeReflections::Capture(ReflectionProbe& probe, SceneDrawer& drawer, TextureCache& textures) {
    if (capturing) return;  // a capture does not capture again from inside its own views
    // A resolution of 8 becomes 16 and 5000 becomes 1024, which bounds the strip to 6144 pixels
    // across.
    const int side = std::clamp(probe.resolution, 16, 1024);
    // All probes share one face target, so its storage is made anew only when the side differs
    // from the last capture's. Its colour texture is copied from and never sampled, so it gets no
    // filter settings.
    if (side != faceSide) {
        if (faceFbo == 0) glGenFramebuffers(1, &faceFbo);
        if (faceColor == 0) glGenTextures(1, &faceColor);
        if (faceDepth == 0) glGenRenderbuffers(1, &faceDepth);
        glBindTexture(GL_TEXTURE_2D, faceColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, faceDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, side, side);
        glBindFramebuffer(GL_FRAMEBUFFER, faceFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, faceColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, faceDepth);
        faceSide = side;
    }
    // Creates the entry on the first capture. The reference stays good while the six views are
    // drawn, even if the map grows, because unordered_map does not move its elements.
    Captured& out = captured[probe.GetInstanceID()];
    out.probe = Ref<ReflectionProbe>(&probe);
    // Position and intensity are copied at capture time. Draw uses these copies, so later changes
    // to the probe show only after another capture.
    out.position = probe.capturePosition();
    out.intensity = probe.intensity;
    // A repeat at the same side reuses the strip. A side of 128 needs 768x128.
    if (out.faces == 0 || out.side != side) {
        if (out.faces == 0) glGenTextures(1, &out.faces);
        glBindTexture(GL_TEXTURE_2D, out.faces);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side * 6, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        out.side = side;
    }
    // A camera of the moment, square and 90 degrees wide, cleared as the main camera clears.
    const Ref<GameObject> object = GameObject::Create("Probe Capture");
    const Ref<Camera> eye = object->AddComponent<Camera>();
    // Disabled, the camera is passed over by checks of isActiveAndEnabled such as the one in
    // PostProcessDrawer; DrawOne is handed it directly.
    eye->SetEnabled(false);
    // At 90 degrees and aspect 1 the view's edge lies where sideways equals forward distance. That
    // is what Look assumes when it divides by depth and maps -1 to 1 onto 0 to 1.
    eye->SetFieldOfView(90.0f);
    eye->SetAspect(1.0f);
    eye->nearClipPlane = 0.05f;
    eye->clearFlags = CameraClearFlags::SolidColor;
    eye->backgroundColor = Color(0, 0, 0, 1);
    // With no main camera the background stays black and the far plane keeps the camera's default.
    if (const Ref<Camera> main = Camera::main()) {
        eye->clearFlags = main->clearFlags;
        eye->backgroundColor = main->backgroundColor;
        eye->farClipPlane = main->farClipPlane;
    }
    capturing = true;
    for (std::size_t f = 0; f < Faces.size(); ++f) {
        eye->transform()->SetPositionAndRotation(out.position,
                                                 Quaternion::LookRotation(Faces[f].forward, Faces[f].up));
        drawer.DrawOne(*eye, side, side, textures, faceFbo);
        // Bound again for every face, because the copy reads from whichever read framebuffer is
        // current after DrawOne.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, faceFbo);
        glBindTexture(GL_TEXTURE_2D, out.faces);
        // Face f fills the columns from f x side: at side 128, face 4 covers 512 to 639.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, int(f) * side, 0, 0, 0, side, side);
    }
    capturing = false;
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Destroyed at once, so the temporary camera does not outlive the capture.
    Object::DestroyImmediate(Ref<Object>(object));
}

// Turning the quality setting off stops new captures only; strips already made stay in `captured`,
// and Draw goes on using them.
void ProbeReflections::RefreshRealtime() {
    if (!QualitySettings::Values().realtimeReflectionProbes) return;
    for (const Ref<ReflectionProbe>& handle : FindObjectsOfType<ReflectionProbe>()) {
        ReflectionProbe* probe = handle.Get();
        if (probe == nullptr || !probe->isActiveAndEnabled() || probe->mode != ReflectionProbeMode::Realtime)
            continue;
        // An OnAwake probe counts as done once `captured` holds its id, so it stays due until a
        // capture has been stored.
        const bool due = probe->refreshMode == ReflectionProbeRefreshMode::EveryFrame ||
                         (probe->refreshMode == ReflectionProbeRefreshMode::OnAwake &&
                          !captured.contains(probe->GetInstanceID()));
        if (due) probe->RenderProbe();
    }
}

// Redraws each opaque metallic submesh over itself, blended by strength. It runs after the scene's
// items because it relies on their depth and colour already being there.
void ProbeReflections::Draw(const Camera& camera, const DrawList& list, MeshCache& meshes) {
    DropGone();
    if (captured.empty() || !program->valid()) return;
    const Vector3 eye = camera.transform()->position();
    // The program and blend state are set at the first mesh that qualifies, so a view without
    // metallic meshes skips that work.
    bool started = false;
    GLint previousProgram = 0;  // the scene's, given back afterwards
    for (const DrawList::Item& item : list.items()) {
        if (item.mesh == nullptr || item.transparent) continue;
        const auto& slots = item.renderer->sharedMaterials();
        const Material* material =
            std::size_t(item.subMesh) < slots.size() ? slots[std::size_t(item.subMesh)].Get() : nullptr;
        // Items without the property or with a metallic of 0 would add nothing, so they drop out
        // before any mesh lookup.
        if (material == nullptr || !material->HasProperty("_Metallic")) continue;
        const float metallic = std::clamp(material->GetFloat("_Metallic"), 0.0f, 1.0f);
        if (metallic <= 0.0f) continue;
        const MeshCache::Gpu* gpu = meshes.Get(*item.mesh);
        if (gpu == nullptr || std::size_t(item.subMesh) >= gpu->subMeshes.size()) continue;
        const MeshCache::SubMesh sub = gpu->subMeshes[std::size_t(item.subMesh)];
        // The two nearest captured probes to the object (a skin's: to its renderer, the last bone slot).
        const float* rows = item.bones != nullptr ? item.bones + 12 * (item.boneCount - 1) : nullptr;
        // Each bone takes 12 floats, three rows of four with the translation at the end of each
        // row, hence 3, 7 and 11. The model matrix is stored by columns, so its translation sits
        // at 12 to 14.
        const Vector3 at = rows != nullptr ? Vector3(rows[3], rows[7], rows[11])
                                           : Vector3(item.model.m[12], item.model.m[13], item.model.m[14]);
        const Captured* nearest[2] = {nullptr, nullptr};
        float distance[2] = {1e30f, 1e30f};
        for (const auto& [id, c] : captured) {
            const float d = Vector3::Distance(c.position, at);
            // A new nearest pushes the old one to second place. Distances 5, 2, 3 give (5), then
            // (2, 5), then (2, 3). `captured` is not empty here, so the first place gets filled.
            if (d < distance[0]) {
                nearest[1] = nearest[0], distance[1] = distance[0];
                nearest[0] = &c, distance[0] = d;
            } else if (d < distance[1]) {
                nearest[1] = &c, distance[1] = d;
            }
        }
        float farShare = 0.0f;
        if (nearest[1] != nullptr) {
            // Distances 1 and 3 weigh 1 and 1/3, so the farther probe's share is 0.25. The share
            // does not pass one half, and the 1e-3 floor covers an object sitting exactly on a
            // probe.
            const float a = 1.0f / std::max(distance[0], 1e-3f), b = 1.0f / std::max(distance[1], 1e-3f);
            farShare = b / (a + b);
        }
        if (!started) {
            started = true;
            glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
            glUseProgram(program->handle());
            glUniformMatrix4fv(program->Uniform("view"), 1, GL_FALSE, camera.worldToCameraMatrix().m);
            glUniformMatrix4fv(program->Uniform("projection"), 1, GL_FALSE, camera.projectionMatrix().m);
            glUniform3f(program->Uniform("eye"), eye.x, eye.y, eye.z);
            float forwards[18], ups[18];
            for (std::size_t f = 0; f < Faces.size(); ++f)
                for (int k = 0; k < 3; ++k) {
                    forwards[f * 3 + std::size_t(k)] = (&Faces[f].forward.x)[k];
                    ups[f * 3 + std::size_t(k)] = (&Faces[f].up.x)[k];
                }
            glUniform3fv(program->Uniform("forwards"), 6, forwards);
            glUniform3fv(program->Uniform("ups"), 6, ups);
            glUniform1i(program->Uniform("nearFaces"), 0);
            glUniform1i(program->Uniform("farFaces"), 1);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // The surfaces are already in the depth buffer, so the pass writes no depth and must
            // accept equal depth to be seen on them.
            glDepthMask(GL_FALSE);
            glDepthFunc(GL_LEQUAL);
            glBindSampler(0, 0);
            glBindSampler(1, 0);
        }
        glUniformMatrix4fv(program->Uniform("model"), 1, GL_FALSE, item.model.m);
        glUniform1i(program->Uniform("skinned"), item.bones != nullptr ? 1 : 0);
        // Three vec4 rows for each bone, matching the 12 floats above.
        if (item.bones != nullptr) glUniform4fv(program->Uniform("bones"), item.boneCount * 3, item.bones);
        glUniform1f(program->Uniform("farShare"), farShare);
        const float intensity =
            nearest[0]->intensity +
            (nearest[1] != nullptr ? (nearest[1]->intensity - nearest[0]->intensity) * farShare : 0.0f);
        // Metallic 0.8 with intensities 1.0 and 0.5 at share 0.25 gives 0.8 x 0.875 = 0.7. The
        // clamp keeps a strong probe from blending beyond full cover.
        glUniform1f(program->Uniform("strength"), std::clamp(metallic * intensity, 0.0f, 1.0f));
        glActiveTexture(GL_TEXTURE1);
        // With one probe the second unit repeats its strip; farShare is 0 then, so the shader does
        // not read it.
        glBindTexture(GL_TEXTURE_2D, nearest[1] != nullptr ? nearest[1]->faces : nearest[0]->faces);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, nearest[0]->faces);
        glBindVertexArray(gpu->vao);
        // The offset is in bytes, four for each 32-bit index.
        glDrawElements(GL_TRIANGLES, GLsizei(sub.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(sub.first) * 4u));
    }
    if (!started) return;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Gives the caller back the program that was current before the first reflected mesh.
    glUseProgram(GLuint(previousProgram));
}
