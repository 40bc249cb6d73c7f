/*
 * Draws the scene's depth as a directional light sees it into one square texture, a tile per
 * cascade. Render checks the settings, gets the texture ready, then for each cascade fits the
 * light's box, gathers what can reach it and draws the plain casters before the skins. The lists
 * `casters` and `skins` are shared by these steps and hold one cascade's items at a time, so
 * GatherCasters has to run before DrawCasters and DrawSkins. Their entries point into the mesh
 * cache and the scene's bone array, which must stay put until the cascade is drawn.
 */
#include "engine/platform/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/platform/Gl.h"
#include "engine/platform/MeshCache.h"
#include "engine/platform/SkinningGlsl.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

// The matrix input takes locations 4 to 7, one per column, which DrawCasters feeds from the
// instance buffer.
const char* const depthVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 4) in mat4 model;  // per instance
uniform mat4 lightViewProjection;
void main() { gl_Position = lightViewProjection * model * vec4(position, 1.0); })";

// A skin's vertices placed by their bones, already in world space.
const std::string skinnedDepthVertexSource = SkinningGlsl::Program(R"(
layout(location = 0) in vec3 position;
uniform mat4 lightViewProjection;
void main() { gl_Position = lightViewProjection * Placement(mat4(1.0)) * vec4(position, 1.0); })");

// Empty because depth is written without a fragment output and the framebuffer has no colour to
// fill.
const char* const depthFragmentSource = R"(#version 330 core
void main() {})";

// The longest of the matrix's three axes: how much it can stretch a sphere.
float CasterStretch(const Matrix4x4& model) {
    // The matrix is column-major, so elements 0-2, 4-6 and 8-10 are its axes. A scale of (1, 3, 2)
    // gives the squares 1, 9 and 4, and a stretch of 3.
    const float* m = model.m;
    const float x = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const float y = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    const float z = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    return std::sqrt(std::max({x, y, z}));
}

// Whether the renderer draws into the light's shadow map at all.
bool Casts(const Light& sun, const Renderer& renderer) {
    if (!renderer.isActiveAndEnabled() || renderer.shadowCastingMode == ShadowCastingMode::Off) return false;
    const GameObject* object = renderer.gameObject().Get();
    // The mask keeps the shift within 0..31, where it is defined; layer 3 tests bit value 8 of the
    // light's culling mask.
    return object != nullptr && (sun.cullingMask & (1u << (unsigned(object->layer()) & 31u))) != 0;
}

// Whether a sphere of world `centre` and `radius` can cast onto the cascade's square.
bool Reaches(const ShadowCascades::Cascade& cascade, Vector3 centre, float radius) {
    // The cascade's box is 2 * radius wide and spans -1..1 in clip space, so dividing by its
    // radius turns a world length into a clip length. With a cascade radius of 20, a sphere of
    // radius 5 reaches 0.25 and is kept up to 1.25 from the middle. Depth along the light is not
    // tested here.
    const Vector3 at = cascade.lightViewProjection.MultiplyPoint(centre);
    const float reach = radius / cascade.radius;
    return std::abs(at.x) <= 1.0f + reach && std::abs(at.y) <= 1.0f + reach;
}

}  // namespace

ShadowMap::ShadowMap()
    : program("shadow depth", depthVertexSource, depthFragmentSource),
      skinnedProgram("skinned shadow depth", skinnedDepthVertexSource.c_str(), depthFragmentSource) {
    // Without the skinned program the map still works: GatherCasters then leaves out the skins
    // that need it.
    if (!skinnedProgram.valid()) return;
    glUseProgram(skinnedProgram.handle());
    // A uniform keeps its value in the program, so setting it once is enough. Left at 0, Placement
    // would hand back the identity matrix and ignore the bones.
    glUniform1i(skinnedProgram.Uniform("skinned"), 1);
    glUseProgram(0);
}

// Needs the GL context that made these objects to be current. Zero marks one that was never
// created.
ShadowMap::~ShadowMap() {
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    if (instances != 0) glDeleteBuffers(1, &instances);
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    if (depth != 0) glDeleteTextures(1, &depth);
}

int ShadowMap::Side() {
    return std::clamp(QualitySettings::Pipeline().mainLightShadowmapResolution, 256, 4096);
}

// Makes the texture and framebuffer on first use and gives the same texture new storage when the
// side changes, so its name stays the same. A failed build sets `size` to 0, which makes the next
// call try again.
bool ShadowMap::Ensure(int side) {
    if (side == size && fbo != 0) return true;
    if (depth == 0) glGenTextures(1, &depth);
    if (fbo == 0) glGenFramebuffers(1, &fbo);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // There is no colour attachment, so drawing and reading colour are switched off to let the
    // framebuffer count as complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    size = complete ? side : 0;
    return complete;
}

bool ShadowMap::Render(const Light& sun, const Camera& camera, const DrawList::Scene& scene,
                       MeshCache& meshes) {
    const float distance = QualitySettings::Pipeline().shadowDistance;
    // Written as a negated comparison so that a NaN distance is refused too. On a false return
    // `count` and the cascades still hold the previous pass's values.
    if (sun.shadows == LightShadows::None || QualitySettings::Values().shadows == ShadowQuality::Disable ||
        !(distance > 0.0f) || !program.valid() || !camera.transform() || !sun.transform())
        return false;
    if (!Ensure(Side())) return false;
    count = ShadowCascades::Count();
    // A 2048 texture gives one cascade all 2048 texels, but two or more get 1024 each. Two or
    // three cascades leave some tiles empty.
    const int tile = count == 1 ? size : size / 2;
    // Maps clip space -1..1 to 0..1 on all three axes: -0.5 becomes 0.25.
    const Matrix4x4 bias =
        Matrix4x4::Translate(Vector3(0.5f, 0.5f, 0.5f)) * Matrix4x4::Scale(Vector3(0.5f, 0.5f, 0.5f));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size, size);
    // A scissor box or a closed depth mask left by earlier drawing would also limit the clear
    // below, so both are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset keeps lit surfaces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first number scales with the surface's slope to the light, the second adds a constant
    // few depth steps. It is turned off after the loop so later drawing is not shifted.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(program.handle());
    for (int i = 0; i < count; ++i) {
        // Fit gets the tile's side, not the texture's, because it snaps the centre to whole texels
        // of the tile.
        const ShadowCascades::Cascade& c = cascades[i] =
            ShadowCascades::Fit(camera, sun.transform()->rotation(), distance, count, i, tile);
        toShadow[i] = bias * c.lightViewProjection;
        // Cascade 3 of a 2048 texture starts at (1024, 1024). The viewport maps the cascade's clip
        // square onto its own tile.
        glViewport(count == 1 ? 0 : (i % 2) * tile, count == 1 ? 0 : (i / 2) * tile, tile, tile);
        glUniformMatrix4fv(program.Uniform("lightViewProjection"), 1, GL_FALSE, c.lightViewProjection.m);
        GatherCasters(sun, scene, meshes, c);
        DrawCasters();
        if (!skins.empty()) {
            DrawSkins(c.lightViewProjection);
            // DrawSkins leaves its own program current, and the next cascade's matrix would
            // otherwise be set on that one.
            glUseProgram(program.handle());
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The shadow framebuffer, the last tile's viewport and the depth program are still current on
    // return.
    glBindVertexArray(0);
    return true;
}

void ShadowMap::GatherCasters(const Light& sun, const DrawList::Scene& scene, MeshCache& meshes,
                              const ShadowCascades::Cascade& cascade) {
    // Clearing keeps the vectors' capacity, so later cascades can reuse the memory.
    casters.clear();
    skins.clear();
    for (const DrawList::Scene::Meshed& m : scene.meshes) {
        const MeshRenderer* renderer = m.renderer.Get();
        const MeshFilter* filter = m.filter.Get();
        if (renderer == nullptr || filter == nullptr || !Casts(sun, *renderer)) continue;
        const Mesh* mesh = filter->sharedMesh.Get();
        const MeshCache::Gpu* gpu = mesh != nullptr ? meshes.Get(*mesh) : nullptr;
        if (gpu == nullptr) continue;
        // A sub-mesh needs a material to be drawn: three sub-meshes with two materials draw the
        // first two.
        const std::size_t slots = std::min(gpu->subMeshes.size(), renderer->sharedMaterials().size());
        if (slots == 0) continue;
        const Matrix4x4& model = renderer->transform()->localToWorldMatrix();
        // Casters beside the cascade's square cast nowhere on it.
        const Bounds& box = mesh->bounds();
        // The sphere around the box, grown by the model's largest stretch: extents (3, 4, 0) under
        // a scale of 2 give a radius of 10.
        if (!Reaches(cascade, model.MultiplyPoint3x4(box.center),
                     box.extents.Magnitude() * CasterStretch(model)))
            continue;
        casters.push_back({gpu, slots, model});
    }
    // Skins by the sphere their bones can move them to; CPU-deformed ones are in world space
    // already and join the static casters.
    for (const DrawList::Scene::Skinned& skin : scene.skinned) {
        const SkinnedMeshRenderer* renderer = skin.renderer.Get();
        if (renderer == nullptr || skin.mesh == nullptr || !Casts(sun, *renderer)) continue;
        const MeshCache::Gpu* gpu = meshes.Get(*skin.mesh);
        if (gpu == nullptr) continue;
        const std::size_t slots = std::min(gpu->subMeshes.size(), renderer->sharedMaterials().size());
        if (slots == 0 || !Reaches(cascade, skin.centre, skin.radius)) continue;
        if (skin.firstBone < 0) {
            casters.push_back({gpu, slots, Matrix4x4::identity});
        } else if (skinnedProgram.valid() && gpu->skinVbo != 0) {
            // Each bone takes 12 floats, so a skin whose first bone is 10 starts at float 120.
            skins.push_back(
                {gpu, slots, scene.bones.data() + std::size_t(skin.firstBone) * 12, skin.boneCount});
        }
    }
}

// Each skin draws with its own bone matrices, from its mesh's own vertex array (bones and shares
// at attributes 4 and 5).
void ShadowMap::DrawSkins(const Matrix4x4& lightViewProjection) {
    glUseProgram(skinnedProgram.handle());
    glUniformMatrix4fv(skinnedProgram.Uniform("lightViewProjection"), 1, GL_FALSE, lightViewProjection.m);
    const GLint bones = skinnedProgram.Uniform("bones");
    for (const SkinCaster& skin : skins) {
        // Three four-float rows per bone: 20 bones send 60 vectors. The shader's array has room
        // for 65 bones.
        glUniform4fv(bones, skin.boneCount * 3, skin.bones);
        glBindVertexArray(skin.gpu->vao);
        for (std::size_t s = 0; s < skin.slots; ++s) {
            const MeshCache::SubMesh sub = skin.gpu->subMeshes[s];
            if (sub.count == 0) continue;
            // The offset is in bytes and indices are 32-bit, so a sub-mesh starting at index 300
            // begins at byte 1200.
            glDrawElements(GL_TRIANGLES, GLsizei(sub.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::uintptr_t(sub.first) * 4u));
        }
    }
}

// Casters of one mesh (and as many material slots) draw in one instanced call per sub-mesh, their
// matrices side by side in one buffer; the mesh's own buffers are bound afresh for each group.
void ShadowMap::DrawCasters() {
    // Sorting puts equal mesh and slot pairs next to each other, which the grouping loop below
    // relies on to find each run.
    std::stable_sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) {
        return a.gpu != b.gpu ? a.gpu < b.gpu : a.slots < b.slots;
    });
    matrices.resize(casters.size() * 16);
    for (std::size_t i = 0; i < casters.size(); ++i)
        std::copy(casters[i].model.m, casters[i].model.m + 16, matrices.begin() + std::ptrdiff_t(i * 16));
    if (vao == 0) glGenVertexArrays(1, &vao);
    if (instances == 0) glGenBuffers(1, &instances);
    // This vertex array is separate from the meshes' own, where locations 4 and 5 hold bones and
    // shares instead of the model matrix.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(matrices.size() * sizeof(float)), matrices.data(),
                 GL_STREAM_DRAW);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(4 + column);
        // A divisor of 1 moves to the next matrix once per instance instead of once per vertex.
        glVertexAttribDivisor(4 + column, 1);
    }
    glEnableVertexAttribArray(0);
    const GLsizei vertexStride = 12 * sizeof(float);  // MeshCache's interleaved vertex
    for (std::size_t first = 0; first < casters.size();) {
        std::size_t end = first + 1;
        while (end < casters.size() && casters[end].gpu == casters[first].gpu &&
               casters[end].slots == casters[first].slots)
            ++end;
        const MeshCache::Gpu& gpu = *casters[first].gpu;
        // An attribute pointer records the array buffer bound at the time of the call, so the
        // mesh's buffer is bound for positions and the instance buffer again for the matrices.
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vertexStride, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        // The pointers start at the group's first matrix, since the draw call used here has no
        // base instance. For `first` 3 and column 2 that is float 56, byte 224.
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                  reinterpret_cast<void*>((first * 16 + column * 4) * sizeof(float)));
        for (std::size_t s = 0; s < casters[first].slots; ++s) {
            const MeshCache::SubMesh sub = gpu.subMeshes[s];
            if (sub.count == 0) continue;
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sub.count), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(std::uintptr_t(sub.first) * 4u),
                                    GLsizei(end - first));
        }
        first = end;
    }
}
