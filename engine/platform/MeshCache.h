#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.h"

class Mesh;

// GL copies of the engine's meshes: each uploaded once (positions, normals, uv, colours, interleaved, and
// its sub-meshes in one index buffer) and again only when the mesh changed since. A mesh with a
// weight per vertex and bind poses also gets, in a buffer of its own, each vertex's four bones
// (attribute 4, as floats) and their shares summing to 1 (attribute 5); a bone past the bind
// poses, or a vertex without weight, names the slot after the bones (the renderer's own matrix).
class MeshCache {
public:
    struct SubMesh {
        std::uint32_t first = 0;  // index offset
        std::uint32_t count = 0;
    };
    struct Gpu {
        unsigned vao = 0, vbo = 0, ebo = 0;
        unsigned skinVbo = 0;  // bones and shares, or 0
        std::vector<SubMesh> subMeshes;
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The mesh's GL copy, uploaded when missing or out of date; null for a mesh with nothing to draw.
    const Gpu* Get(const Mesh& mesh);
    // Drops copies of meshes that no longer exist.
    void Prune();
    // Uploads since the cache was made (so a test can see a mesh is not sent every frame).
    std::uint64_t uploads() const { return uploadCount; }

private:
    struct Entry {
        Gpu gpu;
        std::uint32_t change = 0;
        bool uploaded = false;
        Ref<Mesh> source;
    };
    void Upload(const Mesh& mesh, Entry& entry);
    static void UploadSkin(const Mesh& mesh, Gpu& gpu);
    std::unordered_map<std::int32_t, Entry> entries;
    std::uint64_t uploadCount = 0;
};
