#include "engine/platform/SkinDeformer.h"

#include <algorithm>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"

namespace {
// The matrix's 3x3 part on a direction.
Vector3 TurnByMatrix(const Matrix4x4& m, Vector3 v) {
    return m.MultiplyVector(v);
}
}  // namespace

SkinDeformer::SkinDeformer() = default;
SkinDeformer::~SkinDeformer() = default;

void SkinDeformer::CopyTopology(const Mesh& source, Mesh& target) const {
    target.Clear();
    target.SetVertices(source.vertices());
    target.SetUVs(source.uv());
    target.SetColors(source.colors());
    target.SetSubMeshCount(source.subMeshCount());
    for (int s = 0; s < source.subMeshCount(); ++s) target.SetTriangles(source.GetTriangles(s), s);
}

const Mesh* SkinDeformer::Deform(const SkinnedMeshRenderer& renderer) {
    const Mesh* source = renderer.sharedMesh.Get();
    const Transform* own = renderer.transform().Get();
    if (source == nullptr || own == nullptr || source->vertices().empty()) return nullptr;
    Entry& entry = entries[renderer.GetInstanceID()];
    entry.used = true;
    if (!entry.mesh) entry.mesh = std::make_unique<Mesh>();
    if (entry.sourceId != source->GetInstanceID() || entry.sourceChange != source->changeCount()) {
        CopyTopology(*source, *entry.mesh);
        entry.sourceId = source->GetInstanceID();
        entry.sourceChange = source->changeCount();
    }
    const Matrix4x4 rigid = own->localToWorldMatrix();
    const auto& binds = source->bindposes();
    skin.assign(binds.size(), rigid);
    for (std::size_t b = 0; b < binds.size() && b < renderer.bones.size(); ++b)
        if (const Transform* bone = renderer.bones[b].Get()) skin[b] = bone->localToWorldMatrix() * binds[b];

    const auto& positions = source->vertices();
    const auto& normals = source->normals();
    const auto& weights = source->boneWeights();
    const bool skinned = !weights.empty() && !skin.empty();
    std::vector<Vector3> placed(positions.size()), turned(normals.size());
    const int bones = int(skin.size());
    for (std::size_t v = 0; v < positions.size(); ++v) {
        if (!skinned) {
            placed[v] = rigid.MultiplyPoint3x4(positions[v]);
            if (v < turned.size()) turned[v] = TurnByMatrix(rigid, normals[v]).Normalized();
            continue;
        }
        const BoneWeight& w = weights[v];
        const int index[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float share[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        Vector3 p{}, n{};
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            if (share[k] <= 0.0f) continue;
            const Matrix4x4& m = index[k] >= 0 && index[k] < bones ? skin[std::size_t(index[k])] : rigid;
            p += m.MultiplyPoint3x4(positions[v]) * share[k];
            if (v < normals.size()) n += TurnByMatrix(m, normals[v]) * share[k];
            total += share[k];
        }
        // Weights that do not sum to 1 are read as shares of their sum.
        placed[v] = total > 0.0f ? p / total : rigid.MultiplyPoint3x4(positions[v]);
        if (v < turned.size()) turned[v] = total > 0.0f ? n.Normalized() : TurnByMatrix(rigid, normals[v]);
    }
    Mesh& out = *entry.mesh;
    out.SetVertices(std::move(placed));
    out.SetNormals(std::move(turned));
    out.RecalculateBounds();
    return &out;
}

void SkinDeformer::Prune() {
    std::erase_if(entries, [](const auto& e) { return !e.second.used; });
    for (auto& [id, entry] : entries) entry.used = false;
}
