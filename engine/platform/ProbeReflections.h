#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class Camera;
class DrawList;
class GlProgram;
class MeshCache;
class ReflectionProbe;
class SceneDrawer;
class TextureCache;

// Reflection probes on the window: `Capture` draws the six views around a probe (90 degrees
// each, along +x, -x, +y, -y, +z, -z) into one strip of six square faces; `Draw` lays the
// reflection over the opaque metallic meshes a camera drew. A mesh reflects the two nearest
// captured probes (weighted by inverse distance) along the view ray mirrored about its normal,
// blended over its colour by its material's "_Metallic" times the probe's intensity.
class ProbeReflections {
public:
    ProbeReflections();
    ~ProbeReflections();
    ProbeReflections(const ProbeReflections&) = delete;
    ProbeReflections& operator=(const ProbeReflections&) = delete;

    void Capture(ReflectionProbe& probe, SceneDrawer& drawer, TextureCache& textures);
    // Realtime probes capture by themselves (through RenderProbe) while the quality settings allow
    // realtime probes: those refreshed every frame each time this runs (before a frame is drawn),
    // those refreshed on awake once, when first seen active; baked probes and those refreshed via
    // scripting only when asked.
    void RefreshRealtime();
    // After the camera's items: the view and projection are the camera's.
    void Draw(const Camera& camera, const DrawList& list, MeshCache& meshes);

private:
    struct Captured {
        unsigned faces = 0;  // 6 x side by side
        int side = 0;
        Vector3 position;
        float intensity = 1.0f;
        Ref<ReflectionProbe> probe;
    };
    void DropGone();
    std::unique_ptr<GlProgram> program;
    unsigned faceFbo = 0, faceColor = 0, faceDepth = 0;
    int faceSide = 0;
    std::unordered_map<std::int32_t, Captured> captured;  // by the probe's id
    bool capturing = false;
};
