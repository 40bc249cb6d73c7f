#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/render/BoneWeight.h"
#include "engine/scene/Object.h"

// Triangle geometry: per-vertex arrays and sub-meshes of 32-bit indices (one per material slot).
//
// - Per-vertex arrays other than `vertices` are either empty or exactly as long as it; a setter
//   given another length refuses it (logged) and changes nothing.
// - `SetTriangles` refuses index lists whose length is not a multiple of 3 or that name a vertex
//   that does not exist, so a mesh read from a mod file can never index past its arrays.
// - The id (`GetInstanceID`) is stable for the mesh's life.
class Mesh final : public Object {
public:
    Mesh() = default;
    static Ref<Mesh> Create(std::string name = {});

    const std::vector<Vector3>& vertices() const { return vertexPositions; }
    // Setting fewer vertices than the triangles use clears the triangles.
    void SetVertices(std::vector<Vector3> values);
    const std::vector<Vector3>& normals() const { return vertexNormals; }
    bool SetNormals(std::vector<Vector3> values);
    const std::vector<Vector4>& tangents() const { return vertexTangents; }
    bool SetTangents(std::vector<Vector4> values);
    const std::vector<Vector2>& uv() const { return uv0; }
    bool SetUVs(std::vector<Vector2> values);
    const std::vector<Vector2>& uv2() const { return uv1; }
    bool SetUV2s(std::vector<Vector2> values);
    const std::vector<Color>& colors() const { return vertexColors; }
    bool SetColors(std::vector<Color> values);
    int vertexCount() const { return int(vertexPositions.size()); }

    // Skinning: each vertex's bones (empty, or one per vertex) and each bone's bind pose (the
    // matrix from the mesh's space into the bone's, as the mesh was bound).
    const std::vector<BoneWeight>& boneWeights() const { return weights; }
    bool SetBoneWeights(std::vector<BoneWeight> values);
    const std::vector<Matrix4x4>& bindposes() const { return bindPoses; }
    void SetBindposes(std::vector<Matrix4x4> values);

    int subMeshCount() const { return int(subMeshes.size()); }
    // Grows with empty sub-meshes or drops the last ones.
    void SetSubMeshCount(int count);
    // Every sub-mesh's indices, one after the other.
    std::vector<int> triangles() const;
    // Replaces all sub-meshes with one.
    bool SetTriangles(std::span<const int> indices);
    bool SetTriangles(std::span<const int> indices, int subMesh);
    std::vector<int> GetTriangles(int subMesh) const;

    const Bounds& bounds() const { return box; }
    void SetBounds(const Bounds& value) { box = value; }
    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    void RecalculateBounds();
    // Empties every array and sub-mesh.
    void Clear();

    // True for meshes the game built or read at run time; false for meshes of the game's assets.
    bool isReadable = true;
    // Counts changes to the arrays and sub-meshes, so a drawing backend re-uploads only then.
    std::uint32_t changeCount() const { return changes; }

private:
    template <class T>
    bool SetPerVertex(std::vector<T>& target, std::vector<T> values, const char* what);

    std::vector<Vector3> vertexPositions;
    std::vector<Vector3> vertexNormals;
    std::vector<Vector4> vertexTangents;
    std::vector<Vector2> uv0;
    std::vector<Vector2> uv1;
    std::vector<Color> vertexColors;
    std::vector<BoneWeight> weights;
    std::vector<Matrix4x4> bindPoses;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    Bounds box;
    std::uint32_t changes = 0;
};
