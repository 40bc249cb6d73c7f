#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/platform/DrawList.h"
#include "engine/platform/GlProgram.h"
#include "engine/platform/MeshCache.h"
#include "engine/platform/ProbeReflections.h"
#include "engine/platform/ProjectorSet.h"
#include "engine/platform/RenderTargets.h"
#include "engine/platform/SceneLights.h"
#include "engine/platform/ShadowMap.h"
#include "engine/platform/SkyDrawer.h"

class Camera;
class Light;
class Renderer;
class Texture;
class TextureCache;

// Draws the 3D scene: first every enabled camera that draws into a render texture, then those
// that draw on the window, each set in depth order, into its viewport (clear flags with the sky of
// SkyDrawer, projection, culling mask). Each sub-mesh of a mesh renderer draws with its slot's material (see
// DrawList and MaterialInputs): its colour times its main texture (a render texture too) at its tiling and
// offset, lit by the first directional light (shadowed through ShadowMap on renderers that receive
// shadows, by the light's shadow strength), the nearest spot and point lights (SceneLights) and the
// projectors (ProjectorSet) with the ambient colour plus its emission, or unlit; the game shaders' looks
// (MaterialInputs); fog from the render settings; transparent queues blend. ShadowsOnly renderers
// draw into the shadow map alone. Skinned meshes blend their bone matrices in the vertex program
// (DrawList's GPU skinning), or come deformed from the CPU when the program has no bone uniforms.
// Meshes are uploaded once and again when changed;
// line renderers and trails draw as strips with their vertex colours.
class SceneDrawer {
public:
    SceneDrawer();
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Draws the cameras that draw on the window into `screen` (the window's framebuffer, or the
    // scene buffer of the render scale) of that size. Returns false when no camera drew there.
    // Afterwards each renderer reads as visible (Renderer::isVisible) when a camera drew it in
    // this pass, and as not visible otherwise.
    bool Draw(int width, int height, TextureCache& textures, unsigned screen = 0);
    // Draws one camera now, enabled or not (Camera::Render): into its target texture, or onto
    // `screen` of the given size. Renderers' visibility is left to the frame's pass.
    void DrawOne(Camera& camera, int width, int height, TextureCache& textures, unsigned screen = 0);
    const MeshCache& meshes() const { return meshCache; }
    ProbeReflections& probeReflections() { return reflections; }

private:
    void SetFrameUniforms();
    void Begin();
    void End(int width, int height);
    void DrawIntoTexture(const Camera& camera, TextureCache& textures);
    void ForgetVisibility();
    void DrawCamera(const Camera& camera, int x, int y, int w, int h, TextureCache& textures,
                    unsigned ownTarget);
    void PrepareCamera(const Camera& camera, TextureCache& textures);
    void SetItemUniforms(const DrawList::Item& item);
    void SetItemLights(const DrawList::Item& item);
    struct ItemSphere {
        Vector3 centre;
        float radius;
    };
    static ItemSphere SphereOf(const DrawList::Item& item);
    unsigned TextureFor(const MaterialInputs& inputs, TextureCache& textures, unsigned ownTarget);
    unsigned TextureOf(const Texture* texture, TextureCache& textures, unsigned ownTarget);
    unsigned Sampler(const Texture* texture);
    unsigned ClampSampler();
    unsigned SamplerFor(int filter, int wrap);

    // Locations of the values set for every item.
    struct ItemUniforms {
        int color = -1, emission = -1, mainTexST = -1, lit = -1, model = -1;
        int lightCount = -1, lightPositionRange = -1, lightColors = -1, lightSpot = -1, lightInner = -1;
        int receiveShadows = -1, projectorMask = -1, looks = -1, reflectivity = -1, rotation = -1;
        int skinned = -1, bones = -1;
    };
    void UploadStrips();

    GlProgram program;
    MeshCache meshCache;
    RenderTargets targets;
    DrawList drawList;
    DrawList::Scene renderers;  // this frame's
    SkyDrawer sky;
    ProbeReflections reflections;
    ItemUniforms uniforms;
    SceneLights lights;           // this frame's spot and point lights
    ShadowMap shadows;            // the first directional light's, for the camera being drawn
    ProjectorSet projectors;      // for the camera being drawn
    Ref<Light> sun;               // this frame's first directional light
    std::vector<int> sentLights;  // the light set the program holds for this camera
    int sentCount = -1;
    unsigned samplers[3][4] = {};               // by filter mode and wrap mode
    unsigned stripVao = 0, stripVbo = 0;        // this camera's line and trail strips
    std::unordered_set<std::int32_t> reported;  // renderers drawn with the fallback
    std::vector<Ref<Renderer>> visible;         // renderers marked visible by this or the last pass
    bool markVisible = false;                   // during the frame's pass, not a single Render
};
