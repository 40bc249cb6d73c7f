#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/platform/MaterialInputs.h"
#include "engine/scene/Ref.h"

class Camera;
class Mesh;
class MeshRenderer;

// What one camera draws of the 3D scene, in drawing order, built without touching GL (so its cost
// can be measured alone). Only valid during the frame it was built in.
// - Every enabled mesh renderer with a mesh on a layer in the camera's culling mask; each sub-mesh
//   with its material slot (sub-meshes without a slot are not drawn, slots past the sub-meshes
//   draw nothing either).
// - A slot without a material or shader draws magenta; `Build` reports each such renderer once
//   to `onFallback`.
// - Order: render queue, then opaque (queue < 2500) front to back and transparent back to front.
class DrawList {
public:
    struct Item {
        const Mesh* mesh;
        int subMesh;
        Matrix4x4 model;
        MaterialInputs inputs;
        int queue;
        float distance;
        bool lit;
        bool transparent;
        std::int32_t rendererId;
    };

    void Build(const Camera& camera, const std::vector<Ref<MeshRenderer>>& renderers);
    const std::vector<Item>& items() const { return list; }
    // Renderers drawn with the fallback in the last Build (valid until the next).
    const std::vector<const MeshRenderer*>& fallbacks() const { return missing; }

    // True for the programs drawn without light ("Unlit...", sprites, UI, particles, skyboxes).
    static bool IsUnlit(const std::string& shaderName);

private:
    std::vector<Item> list;
    std::vector<const MeshRenderer*> missing;
};
