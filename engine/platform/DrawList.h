#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"
#include "engine/platform/LodCulling.h"
#include "engine/platform/MaterialInputs.h"
#include "engine/platform/SkinDeformer.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Ref.h"

class Camera;
class CameraCull;
class Material;
class LineRenderer;
class LODGroup;
class Mesh;
class MeshFilter;
class ParticleSystem;
class ParticleSystemRenderer;
class MeshRenderer;
class SkinnedMeshRenderer;
class Renderer;
class TrailRenderer;

// What one camera draws of the 3D scene, in drawing order, built without touching GL (so its cost
// can be measured alone). Only valid during the frame it was built in.
// - Every enabled mesh renderer with a mesh on a layer in the camera's culling mask; each sub-mesh
//   with its material slot (sub-meshes without a slot are not drawn, slots past the sub-meshes
//   draw nothing either).
// - A slot without a material or shader draws magenta; `Build` reports each such renderer once
//   to `onFallback`.
// - Line renderers, trails and particle systems on layers it sees draw as strips (StripBuilder,
//   ParticleStrips) with their first material, or magenta; particle trails with the particle
//   renderer's trail material.
// - Skinned mesh renderers as their bones hold them this frame, each sub-mesh with its slot as a
//   mesh renderer's: with the scene's `gpuSkinning` on, as their own mesh with the bone matrices
//   the vertex program blends (up to MaxGpuBones bones); otherwise, and for skins with more bones
//   or no weights, deformed on the CPU (SkinDeformer). A skin on the GPU is culled by the sphere
//   its bones and its renderer (which vertices without a bone follow) can move its mesh to.
// - Renderers their LOD group does not show to this camera are left out (LodCulling).
// - Objects beyond the far plane or their layer's cull distance are left out (CameraCull): a mesh
//   by the sphere around its bounds, a strip by the sphere around its vertices.
// - Order: render queue, then opaque (queue < 2500) front to back and transparent back to front.
class DrawList {
public:
    static constexpr int MaxGpuBones = 64;

    struct Item {
        const Mesh* mesh;  // null for a strip
        int strip;         // index into strips() for a line or trail
        int subMesh;
        Matrix4x4 model;
        const MaterialInputs* inputs;  // valid until the next Build
        int queue;
        float distance;
        bool lit;
        bool transparent;
        std::int32_t rendererId;
        const Renderer* renderer;  // valid during the frame of the build
        // A skinned mesh moved on the GPU: its bone matrices (each the first three rows of a
        // column-major matrix, bone i's world matrix times bind pose i), the renderer's own matrix
        // after them for vertices without a bone; `model` is then the identity. Null otherwise.
        const float* bones = nullptr;  // valid until the next Gather
        int boneCount = 0;
    };

    struct Strip {
        int first;  // vertex
        int count;
    };

    // What the scene's active objects draw with, found in one pass (once a frame for every camera).
    struct Scene {
        struct Meshed {
            Ref<MeshRenderer> renderer;
            Ref<MeshFilter> filter;  // of the same object, or empty
        };
        std::vector<Meshed> meshes;
        std::vector<Ref<LineRenderer>> lines;
        std::vector<Ref<TrailRenderer>> trails;
        struct Particles {
            Ref<ParticleSystemRenderer> renderer;
            Ref<ParticleSystem> system;
        };
        std::vector<Particles> particles;
        std::vector<Ref<LODGroup>> lodGroups;
        // Skinned renderers with their meshes: as the bones hold them this frame (world space), or
        // their own with the bone matrices in `bones` from `firstBone` (GPU skinning).
        struct Skinned {
            Ref<SkinnedMeshRenderer> renderer;
            const Mesh* mesh;  // valid until the next Gather
            int firstBone = -1;
            int boneCount = 0;
            Vector3 centre;  // a sphere holding the mesh as the bones hold it
            float radius = 0.0f;
        };
        std::vector<Skinned> skinned;
        std::vector<float> bones;  // 12 floats per bone matrix
        // Set by a drawer whose vertex program blends bones.
        bool gpuSkinning = false;
        // Finds what draws and deforms the skinned meshes.
        void Gather();

    private:
        void PlaceOnGpu(const SkinnedMeshRenderer& renderer, Skinned& skin);
        enum class Kind {
            Other,
            MeshRenderer,
            MeshFilter,
            Line,
            Trail,
            ParticleRenderer,
            ParticleSystem,
            LODGroup,
            Skinned
        };
        Kind KindOf(const std::type_info& type);
        std::unordered_map<const std::type_info*, Kind> kinds;
        SkinDeformer deformer;
    };

    void Build(const Camera& camera, const Scene& scene);
    const std::vector<Item>& items() const { return list; }
    const std::vector<Strip>& strips() const { return stripRanges; }
    // The strips' vertices, StripBuilder::Floats floats each.
    const std::vector<float>& stripVertices() const { return vertices; }
    // Renderers drawn with the fallback in the last Build (valid until the next).
    const std::vector<const Renderer*>& fallbacks() const { return missing; }

    // True for the programs drawn without light ("Unlit...", sprites, UI, particles, skyboxes).
    static bool IsUnlit(const std::string& shaderName);

private:
    std::vector<Item> list;
    // The item for a renderer's material slot: its resolved inputs, or the magenta fallback.
    Item MakeItem(const Renderer& renderer, const Material* material,
                  const MaterialPropertyBlock* rendererBlock, const MaterialPropertyBlock* slotBlock,
                  float distance);
    template <class T>
    void AddStrips(const Camera& camera, const CameraCull& cull, const std::vector<Ref<T>>& renderers);
    void AddMesh(const Renderer& renderer, const std::vector<Ref<Material>>& slots, const Mesh& mesh,
                 const Matrix4x4& model, float distance);
    void AddParticles(const Camera& camera, const CameraCull& cull,
                      const std::vector<Scene::Particles>& systems);
    // True when the strip whose vertices start at `first` lies out of the camera's distances.
    bool StripHidden(const CameraCull& cull, const Renderer& renderer, int first) const;
    void AddStrip(const Renderer& renderer, const Material* material, int first, int count, float distance);

    LodCulling lodCulling;                           // this build's camera's
    MaterialPropertyBlock rendererBlock, slotBlock;  // the renderer's being added
    std::vector<const Renderer*> missing;
    std::vector<std::uint64_t> keys;
    std::vector<Item> sorted;
    struct Look {
        MaterialInputs inputs;
        int queue = 2000;
        bool lit = false;
    };
    std::unordered_map<const Material*, Look> resolved;  // this build's, by material
    std::deque<MaterialInputs> blockInputs;              // this build's, of renderers with blocks

    std::vector<Strip> stripRanges;
    std::vector<float> vertices;
};
