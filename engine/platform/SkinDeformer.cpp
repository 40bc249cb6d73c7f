/*
 * Places skinned meshes in world space on the CPU. Deform keeps an output mesh and a list of
 * vertex influences per renderer, rebuilds both when the source mesh changes, and works out
 * positions, normals and bounds anew on each call. The matrix list `skin` is scratch space shared
 * by all renderers, so calls must not overlap. A returned mesh belongs to its entry: the next
 * Deform of that renderer overwrites it, and Prune frees it once the renderer goes unused.
 */
#include "engine/platform/SkinDeformer.h"

#include <algorithm>
#include <array>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"

namespace {
// The first three rows of a column-major matrix, blended by weight: one matrix per vertex, so
// the vertex is moved once however many bones share it.
using Rows3x4 = std::array<float, 12>;

// Row r, column c sits at c * 4 + r, so m[12], m[13] and m[14], the translation, end the three
// rows. The dropped fourth row is 0, 0, 0, 1 for a transform.
Rows3x4 RowsOf(const Matrix4x4& a) {
    const float* m = a.m;
    return {{m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14]}};
}

void AddScaled(Rows3x4& to, const Rows3x4& from, float share) {
    for (int i = 0; i < 12; ++i) to[i] += from[i] * share;
}

Vector3 MovePoint(const Rows3x4& r, Vector3 p) {
    const float* m = r.data();
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// Unnormalised: the drawing normalises per pixel.
Vector3 TurnNormal(const Rows3x4& r, Vector3 n) {
    // The fourth number of each row, the translation, is left out because a direction has no
    // position.
    const float* m = r.data();
    return {m[0] * n.x + m[1] * n.y + m[2] * n.z, m[4] * n.x + m[5] * n.y + m[6] * n.z,
            m[8] * n.x + m[9] * n.y + m[10] * n.z};
}
}  // namespace

SkinDeformer::SkinDeformer() = default;
SkinDeformer::~SkinDeformer() = default;

// Copies what the bones do not change. Normals are left to Deform, which also replaces the
// positions copied here.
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
    // The influences are indexed by source vertex below, so they must be read again whenever the
    // mesh is swapped or edited.
    if (entry.sourceId != source->GetInstanceID() || entry.sourceChange != source->changeCount()) {
        CopyTopology(*source, *entry.mesh);
        ReadInfluences(*source, entry);
        entry.sourceId = source->GetInstanceID();
        entry.sourceChange = source->changeCount();
    }
    // One matrix per bone, and the renderer's own after them for vertices without a bone.
    const auto& binds = source->bindposes();
    const Rows3x4 rigid = RowsOf(own->localToWorldMatrix());
    // Every slot starts as the renderer's own matrix, so a missing bone needs no further handling.
    // Three bind poses make four slots, the last for vertices without a bone.
    skin.assign(binds.size() + 1, rigid);
    // The bind pose takes a vertex from mesh space into the bone's space, and the bone's matrix
    // takes it on to the world.
    for (std::size_t b = 0; b < binds.size() && b < renderer.bones.size(); ++b)
        if (const Transform* bone = renderer.bones[b].Get())
            skin[b] = RowsOf(bone->localToWorldMatrix() * binds[b]);

    const auto& positions = source->vertices();
    const auto& normals = source->normals();
    // Normals are used only when there is one per vertex; otherwise the output gets an empty list.
    const bool turning = normals.size() == positions.size();
    std::vector<Vector3> placed(positions.size()), turned(turning ? positions.size() : 0);
    // The limits start inside out so that the first vertex sets both; a mesh without vertices has
    // already returned.
    float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t v = 0; v < positions.size(); ++v) {
        const Influence& in = entry.influences[v];
        Rows3x4 blended;
        const Rows3x4* move = &skin[std::min<std::size_t>(in.bone[0], binds.size())];
        if (in.count > 1) {
            blended = {};
            // Blending matrices first gives the same point as blending moved points: shares 0.75
            // and 0.25 of x shifts 4 and 8 make a shift of 5.
            for (int k = 0; k < in.count; ++k)
                AddScaled(blended, skin[std::min<std::size_t>(in.bone[k], binds.size())], in.share[k]);
            move = &blended;
        }
        const Vector3 p = MovePoint(*move, positions[v]);
        placed[v] = p;
        low[0] = std::min(low[0], p.x), low[1] = std::min(low[1], p.y), low[2] = std::min(low[2], p.z);
        high[0] = std::max(high[0], p.x), high[1] = std::max(high[1], p.y), high[2] = std::max(high[2], p.z);
        if (turning) turned[v] = TurnNormal(*move, normals[v]);
    }
    const Vector3 lowest(low[0], low[1], low[2]), highest(high[0], high[1], high[2]);
    Mesh& out = *entry.mesh;
    out.SetVertices(std::move(placed));
    out.SetNormals(std::move(turned));
    // Bounds takes a centre and a full size: -1 to 3 on an axis becomes centre 1, size 4.
    out.SetBounds(Bounds((lowest + highest) * 0.5f, highest - lowest));
    return &out;
}

void SkinDeformer::ReadInfluences(const Mesh& source, Entry& entry) const {
    const auto& weights = source.boneWeights();
    const std::size_t bones = source.bindposes().size();
    entry.influences.assign(source.vertices().size(), Influence{});
    // No weights: every vertex follows the renderer (the slot after the bones).
    if (weights.empty() || bones == 0) {
        for (Influence& in : entry.influences)
            in.bone[0] = std::uint16_t(std::min<std::size_t>(bones, 65535));
        return;
    }
    for (std::size_t v = 0; v < weights.size() && v < entry.influences.size(); ++v) {
        const BoneWeight& w = weights[v];
        const int index[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float share[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        // Negative weights count as zero. Weights 2, 1, 1, 0 total 4 and become shares 0.5, 0.25
        // and 0.25.
        float total = 0.0f;
        for (float s : share) total += std::max(s, 0.0f);
        Influence& in = entry.influences[v];
        // A vertex without positive weight keeps this slot and a count of 0; otherwise the loop
        // below overwrites it.
        in.bone[0] = std::uint16_t(std::min<std::size_t>(bones, 65535));
        if (total <= 0.0f) continue;
        // Weights that do not sum to 1 are read as shares of their sum; a bone past the list
        // follows the renderer.
        for (int k = 0; k < 4; ++k) {
            // Skipping empty weights packs the used bones at the front. Weights 0, 1, 0, 0 store
            // one bone in slot 0, so Deform takes its path without blending.
            if (share[k] <= 0.0f) continue;
            const bool known = index[k] >= 0 && std::size_t(index[k]) < bones;
            in.bone[in.count] =
                std::uint16_t(std::min<std::size_t>(known ? std::size_t(index[k]) : bones, 65535));
            in.share[in.count] = share[k] / total;
            ++in.count;
        }
    }
}

// Drops the entries not marked by Deform since the last call, then clears the marks. Calling it
// twice with no Deform between would drop every entry.
void SkinDeformer::Prune() {
    std::erase_if(entries, [](const auto& e) { return !e.second.used; });
    for (auto& [id, entry] : entries) entry.used = false;
}
