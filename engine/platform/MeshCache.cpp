/*
 * Keeps vertex arrays and buffers for meshes, keyed by instance id. Get compares the change count
 * stored at the last upload with the mesh's and calls Upload when they differ; Upload rebuilds the
 * interleaved vertices and joined indices and, with the vertex array still bound, hands over to
 * UploadSkin. Prune and the destructor free the GL names. A GL context must be current wherever a
 * copy is made or freed.
 */
#include "engine/platform/MeshCache.h"

#include "engine/platform/Gl.h"
#include "engine/render/Mesh.h"

#include <algorithm>

namespace {
constexpr int Floats = 12;  // position 3, normal 3, uv 2, colour 4 (as StripBuilder's)

void Delete(MeshCache::Gpu& gpu) {
    if (gpu.skinVbo != 0) glDeleteBuffers(1, &gpu.skinVbo);
    if (gpu.ebo != 0) glDeleteBuffers(1, &gpu.ebo);
    if (gpu.vbo != 0) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.vao != 0) glDeleteVertexArrays(1, &gpu.vao);
    // Zeroes the names and empties subMeshes, so a second Delete does nothing, Get returns null
    // and a later Upload generates new names.
    gpu = {};
}
}  // namespace

MeshCache::~MeshCache() {
    for (auto& [id, entry] : entries) Delete(entry.gpu);
}

const MeshCache::Gpu* MeshCache::Get(const Mesh& mesh) {
    Entry& entry = entries[mesh.GetInstanceID()];
    if (!entry.uploaded || entry.change != mesh.changeCount()) Upload(mesh, entry);
    return entry.gpu.subMeshes.empty() ? nullptr : &entry.gpu;
}

void MeshCache::Upload(const Mesh& mesh, Entry& entry) {
    // Recorded before the mesh is looked at, so one with nothing to draw is remembered too and
    // isn't rebuilt on every Get until it changes.
    entry.uploaded = true;
    entry.change = mesh.changeCount();
    entry.source = Ref<Mesh>(const_cast<Mesh*>(&mesh));
    ++uploadCount;
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uv();
    const auto& colors = mesh.colors();
    std::vector<float> data;
    data.reserve(positions.size() * Floats);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Attribute arrays may be shorter than the positions; fillers give each vertex its full 12
        // floats.
        const Vector3 n = i < normals.size() ? normals[i] : Vector3(0, 0, 0);
        const Vector2 uv = i < uvs.size() ? uvs[i] : Vector2(0, 0);
        const Color c = i < colors.size() ? colors[i] : Color(1, 1, 1, 1);
        data.insert(data.end(), {positions[i].x, positions[i].y, positions[i].z, n.x, n.y, n.z, uv.x, uv.y,
                                 c.r, c.g, c.b, c.a});
    }
    // The mesh checks its indices against its vertices when they are set; they are checked again
    // here because vertices may have been replaced since.
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        SubMesh sub{std::uint32_t(indices.size()), 0};
        for (int t : mesh.GetTriangles(s))
            if (t >= 0 && std::size_t(t) < positions.size()) indices.push_back(std::uint32_t(t));
        sub.count = std::uint32_t(indices.size()) - sub.first;
        // A sub-mesh without indices is kept with a count of 0, so places in the list match the
        // mesh's sub-mesh numbers. Sub-meshes of 6 and 3 indices become {0, 6} and {6, 3}.
        subMeshes.push_back(sub);
    }
    if (indices.empty()) {
        Delete(entry.gpu);
        return;
    }
    Gpu& gpu = entry.gpu;
    // Later uploads reuse the names and replace only the contents.
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    gpu.subMeshes = std::move(subMeshes);
    // Bound first because the element buffer binding and the attribute setup below are recorded in
    // the vertex array.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = Floats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    UploadSkin(mesh, gpu);
    glBindVertexArray(0);
}

// With the mesh's VAO bound.
void MeshCache::UploadSkin(const Mesh& mesh, Gpu& gpu) {
    const auto& weights = mesh.boneWeights();
    const std::size_t binds = mesh.bindposes().size();
    if (weights.size() != mesh.vertices().size() || binds == 0) {
        if (gpu.skinVbo != 0) glDeleteBuffers(1, &gpu.skinVbo);
        gpu.skinVbo = 0;
        // The vertex array remembers attributes enabled by an earlier skinned upload, whose buffer
        // is gone by now.
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
        return;
    }
    // The slot after the last bone: with 20 bind poses, bones are 0 to 19 and this is 20.
    const float rigid = float(binds);
    std::vector<float> data;
    data.reserve(weights.size() * 8);
    for (const BoneWeight& w : weights) {
        const int index[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float share[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        float total = 0.0f;
        for (float v : share) total += std::max(v, 0.0f);
        float bone[4] = {rigid, 0, 0, 0}, part[4] = {1, 0, 0, 0};
        // Without positive weight the vertex stays wholly on the rigid slot. Otherwise negative
        // weights count as 0 and the rest are divided by their sum: 3, 1, 0, -1 give 0.75, 0.25,
        // 0, 0.
        if (total > 0.0f)
            for (int k = 0; k < 4; ++k) {
                bone[k] = index[k] >= 0 && std::size_t(index[k]) < binds ? float(index[k]) : rigid;
                part[k] = std::max(share[k], 0.0f) / total;
            }
        data.insert(data.end(), {bone[0], bone[1], bone[2], bone[3], part[0], part[1], part[2], part[3]});
    }
    if (gpu.skinVbo == 0) glGenBuffers(1, &gpu.skinVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.skinVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
}

void MeshCache::Prune() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (!it->second.source) {
            // Freed before the erase, since Gpu has no destructor that would release its GL names.
            Delete(it->second.gpu);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
