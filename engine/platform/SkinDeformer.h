#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.h"

class Mesh;
class SkinnedMeshRenderer;

// Skinned meshes placed in world space by their bones, on the CPU, once a frame: each vertex is
// moved by up to four bones, bone i by its transform's matrix times the mesh's bind pose i, in
// the shares of its weights. A mesh without weights or bind poses, and a vertex whose bones are
// missing, follow the renderer's own transform rigidly. The results are engine meshes the
// MeshCache uploads again whenever they change; each renderer keeps its own.
class SkinDeformer {
public:
    SkinDeformer();
    ~SkinDeformer();
    SkinDeformer(const SkinDeformer&) = delete;
    SkinDeformer& operator=(const SkinDeformer&) = delete;

    // The renderer's mesh as its bones hold it now (world space), or null without a mesh.
    const Mesh* Deform(const SkinnedMeshRenderer& renderer);
    // Forgets the meshes of renderers not deformed since the last call.
    void Prune();

private:
    // The bones that move one vertex, with their shares summing to 1.
    struct Influence {
        int count = 0;  // 0 or 1: moved by bone[0] alone
        std::uint16_t bone[4] = {};
        float share[4] = {};
    };
    struct Entry {
        std::unique_ptr<Mesh> mesh;
        std::int32_t sourceId = 0;
        std::uint32_t sourceChange = 0;
        std::vector<Influence> influences;  // per vertex of the source
        bool used = false;
    };
    void ReadInfluences(const Mesh& source, Entry& entry) const;
    void CopyTopology(const Mesh& source, Mesh& target) const;
    std::unordered_map<std::int32_t, Entry> entries;  // by the renderer's id
    std::vector<std::array<float, 12>> skin;  // this renderer's bone matrices (their first three rows)
};
