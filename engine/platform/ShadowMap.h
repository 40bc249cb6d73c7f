#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/GlProgram.h"
#include "engine/platform/MeshCache.h"
#include "engine/platform/ShadowCascades.h"

class Camera;
class Light;

// The first directional light's shadow map for one camera: a depth texture of the quality
// settings' resolution (clamped to 256 .. 4096) holding the pipeline's cascades (ShadowCascades)
// of its shadow distance, seen from the light: one cascade fills the texture, more share it as
// four square tiles (cascade i at column i % 2, row i / 2). Every enabled mesh renderer whose
// shadowCastingMode is not Off (ShadowsOnly ones included) on a layer the light lights draws
// into each cascade it reaches, and so does every skinned mesh renderer the scene gathered: by its
// bone matrices in a skinned depth program (SkinningGlsl) when the scene skins on the GPU, else
// as the mesh the CPU deformed this frame.
class ShadowMap {
public:
    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // The side the settings ask for, clamped.
    static int Side();
    // Draws the casters into the map; false (nothing drawn) when the light casts no shadows, the
    // quality settings turn them off or the distance is not positive. Leaves the framebuffer,
    // viewport and program unbound: the caller binds its own again.
    bool Render(const Light& sun, const Camera& camera, const DrawList::Scene& scene, MeshCache& meshes);
    int cascadeCount() const { return count; }
    const ShadowCascades::Cascade& cascade(int index) const { return cascades[index]; }
    // World position to cascade `index`'s tile coordinates and depth (0..1 each).
    const Matrix4x4& worldToShadow(int index) const { return toShadow[index]; }
    // A tile's width as a share of the texture's (1 for one cascade, else 0.5).
    float tileShare() const { return count == 1 ? 1.0f : 0.5f; }
    unsigned texture() const { return depth; }

private:
    struct Caster {
        const MeshCache::Gpu* gpu;
        std::size_t slots;  // sub-meshes drawn
        Matrix4x4 model;
    };
    // A skin moved by its bones on the GPU, drawn on its own: each has its own bone matrices.
    struct SkinCaster {
        const MeshCache::Gpu* gpu;
        std::size_t slots;
        const float* bones;  // DrawList::Scene's, 12 floats per bone
        int boneCount;
    };
    bool Ensure(int side);
    void GatherCasters(const Light& sun, const DrawList::Scene& scene, MeshCache& meshes,
                       const ShadowCascades::Cascade& cascade);
    void DrawCasters();
    void DrawSkins(const Matrix4x4& lightViewProjection);
    GlProgram program;
    GlProgram skinnedProgram;
    std::vector<Caster> casters;    // this pass's
    std::vector<SkinCaster> skins;  // this pass's
    std::vector<float> matrices;    // their models, 16 floats each
    unsigned vao = 0, instances = 0;
    unsigned fbo = 0, depth = 0;
    int size = 0;
    int count = 0;
    ShadowCascades::Cascade cascades[ShadowCascades::Max];
    Matrix4x4 toShadow[ShadowCascades::Max];
};
