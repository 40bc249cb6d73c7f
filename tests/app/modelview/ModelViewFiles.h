#pragma once
// Model files for the modelview tests: a red cube of side 1 standing on the origin.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/engine/assets/GltfFixture.h"

// A folder of this test run, removed when the program ends.
inline std::filesystem::path ModelViewTestFolder() {
    static const struct RunFolder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("truckgame-modelview-" + std::to_string(::getpid()));
        RunFolder() { std::filesystem::create_directories(path); }
        ~RunFolder() { std::filesystem::remove_all(path); }
    } folder;
    return folder.path;
}

// Each face its own four corners (flat normals), wound counter-clockwise seen from outside, as
// glTF has it.
inline GltfFixture RedCube() {
    GltfFixture f;
    std::vector<float> positions, normals;
    std::vector<std::uint16_t> indices;
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const float* n = axes[axis];
            const float* u = axes[(axis + 1) % 3];
            const float* v = axes[(axis + 2) % 3];
            const std::uint16_t base = std::uint16_t(positions.size() / 3);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners)
                for (int k = 0; k < 3; ++k) {
                    positions.push_back(0.5f * (n[k] * side + u[k] * c[0] + v[k] * c[1]) +
                                        (k == 1 ? 0.5f : 0.0f));
                    normals.push_back(n[k] * side);
                }
            // u x v = n: counter-clockwise about +n; flipped for the face on the negative side.
            if (side > 0)
                indices.insert(indices.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                               std::uint16_t(base + 2), std::uint16_t(base + 3)});
            else
                indices.insert(indices.end(), {base, std::uint16_t(base + 2), std::uint16_t(base + 1), base,
                                               std::uint16_t(base + 3), std::uint16_t(base + 2)});
        }
    const int p = f.Vec3(positions), n = f.Vec3(normals), i = f.Indices(indices);
    const int red =
        f.Material({{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}});
    const int mesh = f.Mesh(
        "Cube", {{{"attributes", {{"POSITION", p}, {"NORMAL", n}}}, {"indices", i}, {"material", red}}});
    f.Scene({f.Node({{"name", "Cube"}, {"mesh", mesh}})});
    return f;
}
