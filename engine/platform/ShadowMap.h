#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/GlProgram.h"
#include "engine/platform/MeshCache.h"

class Camera;
class Light;

// The first directional light's shadow map for one camera: a depth texture of the quality
// settings' resolution (clamped to 256 .. 4096) covering the sphere of the pipeline's shadow
// distance in front of the camera, seen from the light. Every enabled mesh renderer whose
// shadowCastingMode is not Off (ShadowsOnly ones included) on a layer the light lights draws
// into it.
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
    // World position to the map's texture coordinates and depth (0..1 each).
    const Matrix4x4& worldToShadow() const { return toShadow; }
    unsigned texture() const { return depth; }

private:
    struct Caster {
        const MeshCache::Gpu* gpu;
        std::size_t slots;  // sub-meshes drawn
        Matrix4x4 model;
    };
    bool Ensure(int side);
    void DrawCasters();
    GlProgram program;
    std::vector<Caster> casters;  // this pass's
    std::vector<float> matrices;  // their models, 16 floats each
    unsigned vao = 0, instances = 0;
    unsigned fbo = 0, depth = 0;
    int size = 0;
    Matrix4x4 toShadow = Matrix4x4::identity;
};
