#pragma once
#include <cstddef>

#include "engine/assets/ModelData.h"
#include "engine/core/Result.h"

namespace tinygltf {
class Model;
}

// Reads a parsed glTF file's meshes into ModelData: one MeshData per glTF mesh, its primitives'
// vertices one after the other and one sub-mesh per primitive. Every accessor is range-checked
// against its view and buffer before a byte is read; strips and fans become triangle lists.
class GltfMeshReader {
public:
    // Fails with the reason on the first bad accessor, index or primitive, or when the file holds
    // more than `maxVertices` vertices; `data.materials` must be read already.
    static Result<void> Read(const tinygltf::Model& model, std::size_t maxVertices, ModelData& data);
    // Reads the skins (joints, inverse bind matrices mirrored into the engine's space, skeleton)
    // and which node each moves; fails on a joint or skin that does not exist and on a skinned
    // mesh weighting a joint its skin lacks. `data.nodes` and `data.meshes` must be read already.
    static Result<void> ReadSkins(const tinygltf::Model& model, ModelData& data);
    // Reads the animations' translation and rotation channels, mirrored into the engine's space
    // (cubic spline keys keep their values, step keys are read as linear ones); scale and morph
    // weight channels are left out with a note. Fails on a channel naming no node, times that
    // are not finite and rising, or values unlike the times in number or type.
    static Result<void> ReadAnimations(const tinygltf::Model& model, ModelData& data);
};
