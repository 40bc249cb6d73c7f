#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

// What a model file holds, read and checked, in the engine's left-handed space and before any
// engine object exists: meshes with one sub-mesh per primitive, materials, images and the node tree.
//
// - Every index is in range: sub-mesh indices name vertices of their mesh, a node's mesh and
//   children, a sub-mesh's material and a material's image exist (-1 means none).
// - Per-vertex arrays other than `positions` are empty or exactly as long as it.
// - A skinned node's mesh names only joints its skin has.
struct ModelData {
    enum class AlphaMode : std::uint8_t { Opaque, Mask, Blend };

    struct VertexJoints {
        std::uint16_t joint[4] = {};
        float weight[4] = {};
    };
    struct SubMesh {
        std::vector<std::uint32_t> indices;  // whole triangles; empty for points and lines
        int material = -1;
    };
    struct MeshData {
        std::string name;
        std::vector<Vector3> positions;
        std::vector<Vector3> normals;
        std::vector<Vector4> tangents;
        std::vector<Vector2> uv0;
        std::vector<Vector2> uv1;
        std::vector<Color> colors;
        // Skinning: per vertex up to four joints (indices into the skin's joint list) with their
        // weights; empty when the mesh is not skinned.
        std::vector<VertexJoints> joints;
        std::vector<SubMesh> subMeshes;
    };
    // The nodes that move a skinned mesh, each with the matrix from the mesh's space into the
    // joint's space as the mesh was bound (the identity when the file gives none).
    struct SkinData {
        std::string name;
        std::vector<int> joints;                     // node indices
        std::vector<Matrix4x4> inverseBindMatrices;  // one per joint
        int skeleton = -1;                           // the skeleton's root node, or -1
    };
    struct MaterialData {
        std::string name;
        Color baseColor = Color(1, 1, 1, 1);
        int baseColorImage = -1;
        Color emission = Color(0, 0, 0, 1);
        float metallic = 1.0f;
        float roughness = 1.0f;
        AlphaMode alphaMode = AlphaMode::Opaque;
        float alphaCutoff = 0.5f;
        bool doubleSided = false;
    };
    struct ImageData {
        std::string name;
        std::vector<std::uint8_t> bytes;  // the encoded file (PNG or JPEG); empty when missing
        std::string problem;              // why there are no bytes
    };
    struct NodeData {
        std::string name;
        Vector3 position;
        Quaternion rotation = Quaternion::identity;
        Vector3 scale = Vector3(1, 1, 1);
        int mesh = -1;
        int skin = -1;  // with a mesh: the skin that moves it
        std::vector<int> children;
    };

    std::vector<MeshData> meshes;
    std::vector<MaterialData> materials;
    std::vector<ImageData> images;
    // Keyed local poses of nodes: one channel per animated node and part (position or rotation),
    // in the engine's space; times in seconds, rising.
    struct AnimationData {
        struct Channel {
            int node = -1;
            std::vector<float> times;
            std::vector<Vector3> positions;     // or empty
            std::vector<Quaternion> rotations;  // or empty
        };
        std::string name;
        std::vector<Channel> channels;
    };

    std::vector<SkinData> skins;
    std::vector<AnimationData> animations;
    std::vector<NodeData> nodes;
    std::vector<int> roots;  // the nodes of the model's scene, in order
    // Notes on what was read but is not drawn (points and lines), one line each.
    std::vector<std::string> notes;

    std::size_t VertexCount() const;
    std::size_t TriangleCount() const;
};
