/*
 * Stores triangle geometry and checks it on the way in, so code that reads a mesh can look up its
 * positions by index directly. Positions come first, because the other per-vertex setters go
 * through SetPerVertex, which measures them against the position count, and triangle indices are
 * checked against that same count. Accepted changes to the arrays raise a change counter, while a
 * refused call leaves the stored data as it was. SetTriangles also refits the bounding box;
 * SetVertices does not, so the box follows new positions only after SetTriangles or
 * RecalculateBounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/RuntimeAssets.h"

Ref<Mesh> Mesh::Create(std::string name) {
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName(std::move(name));
    return RuntimeAssets::Keep(std::move(mesh));
}

void Mesh::SetVertices(std::vector<Vector3> values) {
    vertexPositions = std::move(values);
    ++changes;
    const std::uint32_t count = std::uint32_t(vertexPositions.size());
    // An index is valid only below the new count: with 4 vertices, 3 stays and 4 clears. One bad
    // index empties the lists of every sub-mesh but keeps the number of sub-meshes, so material
    // slots still line up.
    for (auto& sub : subMeshes)
        if (std::any_of(sub.begin(), sub.end(), [count](std::uint32_t i) { return i >= count; })) {
            for (auto& s : subMeshes) s.clear();
            break;
        }
}

template <class T>
bool Mesh::SetPerVertex(std::vector<T>& target, std::vector<T> values, const char* what) {
    // An empty list passes at any vertex count, which is how a caller removes an attribute.
    if (!values.empty() && values.size() != vertexPositions.size()) {
        Log::Error("Mesh", std::string("\"") + name() + "\": " + what + " has " +
                               std::to_string(values.size()) + " entries for " +
                               std::to_string(vertexPositions.size()) + " vertices");
        return false;
    }
    target = std::move(values);
    ++changes;
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> values) {
    return SetPerVertex(vertexNormals, std::move(values), "normals");
}
bool Mesh::SetTangents(std::vector<Vector4> values) {
    return SetPerVertex(vertexTangents, std::move(values), "tangents");
}
bool Mesh::SetUVs(std::vector<Vector2> values) {
    return SetPerVertex(uv0, std::move(values), "uv");
}
bool Mesh::SetUV2s(std::vector<Vector2> values) {
    return SetPerVertex(uv1, std::move(values), "uv2");
}
bool Mesh::SetColors(std::vector<Color> values) {
    return SetPerVertex(vertexColors, std::move(values), "colors");
}

void Mesh::SetSubMeshCount(int count) {
    subMeshes.resize(std::size_t(std::max(count, 0)));
    ++changes;
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& sub : subMeshes)
        for (std::uint32_t i : sub) all.push_back(int(i));
    return all;
}

bool Mesh::SetTriangles(std::span<const int> indices) {
    // The old sub-meshes are moved aside because the other overload needs a slot 0 to fill; if it
    // refuses the indices, they are moved back.
    std::vector<std::vector<std::uint32_t>> previous = std::move(subMeshes);
    subMeshes.assign(1, {});
    if (SetTriangles(indices, 0)) return true;
    subMeshes = std::move(previous);
    return false;
}

bool Mesh::SetTriangles(std::span<const int> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Error("Mesh", "\"" + name() + "\": no sub-mesh " + std::to_string(subMesh));
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh", "\"" + name() + "\": " + std::to_string(indices.size()) +
                               " indices is not whole triangles");
        return false;
    }
    // The whole list is checked before anything is stored, so a bad index at the end can't leave a
    // half-written sub-mesh.
    const int count = vertexCount();
    for (int i : indices)
        if (i < 0 || i >= count) {
            Log::Error("Mesh", "\"" + name() + "\": index " + std::to_string(i) + " is out of range for " +
                                   std::to_string(count) + " vertices");
            return false;
        }
    subMeshes[std::size_t(subMesh)].assign(indices.begin(), indices.end());
    ++changes;
    RecalculateBounds();
    return true;
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return {};
    const auto& sub = subMeshes[std::size_t(subMesh)];
    return std::vector<int>(sub.begin(), sub.end());
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertexPositions.size());
    // Testing t + 2 < size, rather than t < size - 2, keeps the unsigned arithmetic from wrapping
    // on an empty sub-mesh.
    for (const auto& sub : subMeshes)
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
            const Vector3 a = vertexPositions[sub[t]], b = vertexPositions[sub[t + 1]],
                          c = vertexPositions[sub[t + 2]];
            // Clockwise triangles face the viewer in a left-handed space; the cross product's length
            // weights each face by its area.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            // Legs of 1 and 1 at a right angle give a cross product of length 1, legs of 2 and 2
            // give 4, so the larger face counts four times as much at a shared vertex.
            sums[sub[t]] += face, sums[sub[t + 1]] += face, sums[sub[t + 2]] += face;
        }
    for (auto& n : sums) n = n.Normalized();
    vertexNormals = std::move(sums);
    ++changes;
}

void Mesh::RecalculateBounds() {
    if (vertexPositions.empty()) {
        box = Bounds();
        return;
    }
    Vector3 min = vertexPositions[0], max = vertexPositions[0];
    for (const Vector3& v : vertexPositions) min = Vector3::Min(min, v), max = Vector3::Max(max, v);
    box.SetMinMax(min, max);
}

bool Mesh::SetBoneWeights(std::vector<BoneWeight> values) {
    return SetPerVertex(weights, std::move(values), "bone weights");
}

void Mesh::SetBindposes(std::vector<Matrix4x4> values) {
    bindPoses = std::move(values);
    ++changes;
}

void Mesh::Clear() {
    vertexPositions.clear(), vertexNormals.clear(), vertexTangents.clear();
    weights.clear(), bindPoses.clear();
    uv0.clear(), uv1.clear(), vertexColors.clear();
    subMeshes.clear();
    ++changes;
    box = Bounds();
}
