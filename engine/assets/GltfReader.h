#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/assets/ModelData.h"
#include "engine/core/Result.h"

// Reads glTF 2.0 model files (".glb", or ".gltf" with its buffers beside it) into ModelData.
//
// glTF is right-handed; the engine is left-handed. Positions, normals, tangents and node poses are
// mirrored along X (x becomes -x, a rotation (x, y, z, w) becomes (x, -y, -z, w)); a mirrored
// face still turns counter-clockwise seen from outside, so each triangle's last two indices swap
// to give the engine's clockwise front faces. V of each UV set is flipped (1 - v) because the
// engine's textures start at the bottom row.
//
// Model files are outside input (mods may carry them). A file is refused whole, with the reason,
// when it is not glTF 2.0, a buffer is shorter than what reads from it, an index passes the vertex
// count, the nodes form a cycle, share a child or nest deeper than MaxNodeDepth, it holds more than
// MaxVertices vertices or MaxFileBytes bytes with its buffers, or a buffer's URI is not a bare
// file name beside the model (embedded base64 data is fine). Images are read the same way, but a
// missing or refused image only leaves that image empty, with the reason, so its materials draw
// their colour.
class GltfReader {
public:
    static constexpr std::size_t MaxFileBytes = 256u << 20;
    static constexpr std::size_t MaxVertices = 4'000'000;
    static constexpr int MaxNodeDepth = 64;

    // Reads a file; the reason does not repeat the file's name.
    static Result<ModelData> ReadFile(const std::filesystem::path& file);
    // Reads a file's bytes; `folder` is where its buffers and images are looked for.
    static Result<ModelData> ReadBytes(std::span<const std::uint8_t> bytes,
                                       const std::filesystem::path& folder);
};
