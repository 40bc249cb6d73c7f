/*
 * Builds small glTF models in memory with GltfFixture, reads them back through GltfReader and
 * compares the resulting ModelData with values worked out by hand. Most tests go through
 * ReadModelOk, which turns the fixture into bytes; the last one writes real files and uses
 * ReadFile instead. The same three conversions run through the expected numbers: x is negated, the
 * last two indices of a triangle swap, and v becomes 1 - v. Each test makes its own fixture, so
 * they share no state and can run in any order.
 */
#include "engine/assets/GltfReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include "GltfFixture.h"

namespace {

using Json = nlohmann::json;

// Serialises the fixture as a binary .glb or as .gltf text and reads it. A failed read is recorded
// with its error but does not stop the test: the caller gets an empty ModelData, so callers check
// sizes with ASSERT or use at() before they index into it.
ModelData ReadModelOk(const GltfFixture& file, bool binary = true) {
    // The lambda copies the text into a byte vector so that both branches of the conditional have
    // the same type.
    const std::vector<std::uint8_t> bytes = binary ? file.Glb() : [&] {
        const std::string text = file.Gltf();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }();
    auto read = GltfReader::ReadBytes(bytes, std::filesystem::temp_directory_path());
    EXPECT_TRUE(read.Ok()) << read.Error();
    return read.Ok() ? std::move(read).Value() : ModelData{};
}

// Compares each component on its own within 1e-6, so a failure shows which axis is off. The checks
// are non-fatal, and the text in what is added to the message.
void ExpectModelNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

TEST(ModelRead, VertexAttributesArriveMirroredIntoTheEngineSpace) {
    GltfFixture f;
    // No position has a zero component, so a missing or extra sign change on any axis would show
    // up.
    const int p = f.Vec3({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const int n = f.Vec3({1, 0, 0, 0, 1, 0, 0, 0, 1});
    // The fourth number of each tangent is the sign of the bitangent. The middle vertex has -1 and
    // the others 1, so the flip is checked in both directions.
    const int t = f.Vec4({1, 0, 0, 1, 0, 1, 0, -1, 0, 0, 1, 1});
    const int uv0 = f.Vec2({0, 0, 1, 0.25f, 0.5f, 1});
    const int uv1 = f.Vec2({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    const int c = f.Vec4({1, 0, 0, 1, 0, 1, 0, 0.5f, 0, 0, 1, 0});
    const int i = f.Indices(std::vector<std::uint16_t>{0, 1, 2});
    const int mesh = f.Mesh("M", {{{"attributes",
                                    {{"POSITION", p},
                                     {"NORMAL", n},
                                     {"TANGENT", t},
                                     {"TEXCOORD_0", uv0},
                                     {"TEXCOORD_1", uv1},
                                     {"COLOR_0", c}}},
                                   {"indices", i}}});
    f.Scene({f.Node({{"name", "N"}, {"mesh", mesh}})});

    // Both containers must give the same result, so one set of expectations runs over each.
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "glb" : "gltf with embedded buffer");
        const ModelData data = ReadModelOk(f, binary);
        ASSERT_EQ(data.meshes.size(), 1u);
        const ModelData::MeshData& m = data.meshes[0];
        EXPECT_EQ(m.name, "M");
        ASSERT_EQ(m.positions.size(), 3u);
        ExpectModelNear(m.positions[0], Vector3(-1, 2, 3), "x is mirrored");
        ExpectModelNear(m.positions[2], Vector3(-7, 8, 9), "x is mirrored");
        ExpectModelNear(m.normals[0], Vector3(-1, 0, 0), "a normal mirrors with its surface");
        ExpectModelNear(m.normals[1], Vector3(0, 1, 0), "");
        ASSERT_EQ(m.tangents.size(), 3u);
        EXPECT_EQ(m.tangents[0].x, -1.0f);
        EXPECT_EQ(m.tangents[0].w, -1.0f) << "the bitangent's sign flips with the mirror";
        EXPECT_EQ(m.tangents[1].w, 1.0f);
        // The fixture's v values 0, 0.25 and 1 come back as 1 - v. For the second vertex that is 1
        // - 0.25 = 0.75, while u stays as it was.
        ASSERT_EQ(m.uv0.size(), 3u);
        EXPECT_EQ(m.uv0[0].y, 1.0f) << "v runs from the bottom row in the engine";
        EXPECT_EQ(m.uv0[1].y, 0.75f);
        EXPECT_EQ(m.uv0[2].x, 0.5f);
        ASSERT_EQ(m.uv1.size(), 3u);
        // The second set follows the same rule: 1 - 0.6 = 0.4, compared with a tolerance because
        // neither number is exact in a float.
        EXPECT_NEAR(m.uv1[2].y, 0.4f, 1e-6f);
        ASSERT_EQ(m.colors.size(), 3u);
        EXPECT_EQ(m.colors[1].g, 1.0f);
        EXPECT_EQ(m.colors[1].a, 0.5f);
        ASSERT_EQ(m.subMeshes.size(), 1u);
        // The file's 0, 1, 2 becomes 0, 2, 1. Mirroring one axis reverses how a triangle turns,
        // and the engine wants the opposite winding to glTF once more, but both are judged in
        // their own space, so one swap is what is left to do.
        EXPECT_EQ(m.subMeshes[0].indices, (std::vector<std::uint32_t>{0, 2, 1}));
        // The primitive names no material, and -1 stands for that.
        EXPECT_EQ(m.subMeshes[0].material, -1);
    }
}

TEST(ModelRead, EveryPrimitiveKindAndIndexSizeBecomesTriangleLists) {
    // One primitive as the file stores it, and the triangle list it must turn into.
    struct Case {
        const char* why;
        // The primitive's mode number as glTF defines it, from 0 for points to 6 for a triangle
        // fan.
        int mode;
        int indexBytes;  // 0: no indices
        std::vector<std::uint32_t> indices;
        int vertices;
        std::vector<std::uint32_t> expected;
        // True when the reader must leave exactly one note about the primitive; for the other
        // cases there must be none.
        bool note;
    };
    // The strip 0, 1, 2, 3 holds the glTF triangles (0, 1, 2) and (1, 3, 2), the second reordered
    // so that both face the same way. Swapping the last two indices gives (0, 2, 1) and (1, 2, 3).
    // The fan's triangles are (1, 2, 0) and (2, 3, 0), which become (1, 0, 2) and (2, 0, 3).
    const Case cases[] = {
        // Every triangle's last two indices swap (see the winding test below).
        {"triangles, 8-bit indices", 4, 1, {2, 1, 0}, 3, {2, 0, 1}, false},
        {"triangles, 16-bit indices", 4, 2, {0, 2, 1, 1, 2, 3}, 4, {0, 1, 2, 1, 3, 2}, false},
        {"triangles, 32-bit indices", 4, 4, {3, 0, 2, 65537 % 4, 2, 3}, 4, {3, 2, 0, 1, 3, 2}, false},
        {"triangles without indices", 4, 0, {}, 6, {0, 2, 1, 3, 5, 4}, false},
        {"a strip alternates its winding", 5, 2, {0, 1, 2, 3}, 4, {0, 2, 1, 1, 2, 3}, false},
        {"a fan turns about its first vertex", 6, 2, {0, 1, 2, 3}, 4, {1, 0, 2, 2, 0, 3}, false},
        {"points draw nothing", 0, 0, {}, 3, {}, true},
        {"lines draw nothing", 1, 2, {0, 1}, 2, {}, true},
        {"a line loop draws nothing", 2, 0, {}, 3, {}, true},
        {"a line strip draws nothing", 3, 0, {}, 3, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GltfFixture f;
        std::vector<float> xyz;
        // The points zigzag between y = 0 and y = 1. Only their number matters to the checks
        // below.
        for (int v = 0; v < c.vertices; ++v) xyz.insert(xyz.end(), {float(v), float(v % 2), 0});
        Json primitive = {{"attributes", {{"POSITION", f.Vec3(xyz)}}}, {"mode", c.mode}};
        // The vector's element type decides the index size in the file. With indexBytes 0 none of
        // the three branches runs, and the primitive keeps no "indices" key.
        if (c.indexBytes == 1)
            primitive["indices"] = f.Indices(std::vector<std::uint8_t>(c.indices.begin(), c.indices.end()));
        if (c.indexBytes == 2)
            primitive["indices"] = f.Indices(std::vector<std::uint16_t>(c.indices.begin(), c.indices.end()));
        if (c.indexBytes == 4) primitive["indices"] = f.Indices(c.indices);
        f.Scene({f.Node({{"name", "N"}, {"mesh", f.Mesh("M", {primitive})}})});
        const ModelData data = ReadModelOk(f);
        ASSERT_EQ(data.meshes.size(), 1u);
        // Points and lines still yield a sub-mesh, only with an empty index list, and their
        // vertices are kept as well.
        ASSERT_EQ(data.meshes[0].subMeshes.size(), 1u);
        EXPECT_EQ(data.meshes[0].subMeshes[0].indices, c.expected);
        EXPECT_EQ(data.meshes[0].positions.size(), std::size_t(c.vertices));
        EXPECT_EQ(data.notes.size(), c.note ? 1u : 0u);
    }
}

TEST(ModelRead, FacesKeepFacingOutwardInTheEngineWinding) {
    // glTF fronts are counter-clockwise; the engine's are clockwise, so that the engine's face
    // normal Cross(b - a, c - a) points out of the surface.
    struct Case {
        const char* why;
        int mode;
        std::vector<float> xyz;
        Vector3 outward;  // in glTF's space
    };
    const Case cases[] = {
        {"a triangle facing +z", 4, {0, 0, 0, 1, 0, 0, 0, 1, 0}, Vector3(0, 0, 1)},
        {"a triangle facing +y", 4, {0, 0, 0, 0, 0, 1, 1, 0, 0}, Vector3(0, 1, 0)},
        {"a strip facing +z", 5, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, Vector3(0, 0, 1)},
        {"a fan facing +z", 6, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, Vector3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GltfFixture f;
        f.Scene({f.Node(
            {{"name", "N"},
             {"mesh", f.Mesh("M", {{{"attributes", {{"POSITION", f.Vec3(c.xyz)}}}, {"mode", c.mode}}})}})});
        const ModelData data = ReadModelOk(f);
        const auto& m = data.meshes.at(0);
        const auto& indices = m.subMeshes.at(0).indices;
        ASSERT_GE(indices.size(), 3u);
        // Checks every triangle and not just the first, since a strip that failed to alternate
        // would only go wrong from its second triangle on.
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const Vector3 a = m.positions[indices[t]], b = m.positions[indices[t + 1]],
                          cc = m.positions[indices[t + 2]];
            // For the triangle facing +z, the mirrored corners in swapped order are a = (0, 0, 0),
            // b = (0, 1, 0) and cc = (-1, 0, 0), and their cross product is (0, 0, 1).
            const Vector3 face = Vector3::Cross(b - a, cc - a).Normalized();
            ExpectModelNear(face, Vector3(-c.outward.x, c.outward.y, c.outward.z), "outward, mirrored");
        }
    }
}

TEST(ModelRead, EachPrimitiveIsOneSubMeshOverSharedVertexArrays) {
    GltfFixture f;
    // Three vertices here and four in b, so the merged arrays hold seven and the second primitive
    // starts at vertex 3.
    const int a = f.Vec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const int b = f.Vec3({0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1});
    // Only the second primitive has normals. The merged normal array must still line up with the
    // positions, one entry for each vertex.
    const int bNormals = f.Vec3({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    const int red = f.Material({{"name", "Red"}});
    const int blue = f.Material({{"name", "Blue"}});
    const int mesh = f.Mesh("Two", {{{"attributes", {{"POSITION", a}}},
                                     {"indices", f.Indices(std::vector<std::uint16_t>{0, 1, 2})},
                                     {"material", red}},
                                    {{"attributes", {{"POSITION", b}, {"NORMAL", bNormals}}},
                                     {"indices", f.Indices(std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3})},
                                     {"material", blue}}});
    f.Scene({f.Node({{"name", "N"}, {"mesh", mesh}})});
    const ModelData data = ReadModelOk(f);
    const ModelData::MeshData& m = data.meshes.at(0);
    ASSERT_EQ(m.positions.size(), 7u);
    ASSERT_EQ(m.subMeshes.size(), 2u);
    EXPECT_EQ(m.subMeshes[0].material, red);
    EXPECT_EQ(m.subMeshes[1].material, blue);
    // The file's 0, 1, 2 and 2, 1, 3 move up by 3 to 3, 4, 5 and 5, 4, 6; the winding swap then
    // gives 3, 5, 4 and 5, 6, 4.
    EXPECT_EQ(m.subMeshes[1].indices, (std::vector<std::uint32_t>{3, 5, 4, 5, 6, 4}))
        << "the second primitive's indices count from its own first vertex";
    ASSERT_EQ(m.normals.size(), 7u) << "vertices of a primitive without normals get a default";
    // Vertex 6 is the last one of the second primitive, so its own normal must land there, behind
    // the entries filled in for the first.
    ExpectModelNear(m.normals[6], Vector3(0, 0, 1), "");
    EXPECT_EQ(data.TriangleCount(), 3u);
    EXPECT_EQ(data.VertexCount(), 7u);
}

TEST(ModelRead, NodeTreeKeepsNamesOrderAndMirroredLocalPoses) {
    GltfFixture f = GltfFixture::Triangle();
    // Drops the fixture's own node but keeps its mesh, which the new nodes refer to as mesh 0.
    f.json["nodes"].clear();
    // Cabin (mesh) with children Normal and Door; Chassis translated; a node posed by a matrix.
    const float half = std::sqrt(0.5f);
    // Children are named by their index in the node array, so the order of these calls matters: 1
    // and 2 are the next two nodes added.
    f.Node({{"name", "Cabin"}, {"children", {1, 2}}, {"translation", {1, 2, 3}}});                      // 0
    // The quaternion is stored x, y, z, w, so this is a turn of 90 degrees about Y.
    f.Node({{"name", "Normal"}, {"mesh", 0}, {"rotation", {0, half, 0, half}}, {"scale", {2, 2, 2}}});  // 1
    // glTF matrices are stored column by column, which puts the translation 5, 6, 7 in elements 12
    // to 14.
    f.Node({{"name", "Door"}, {"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}});           // 2
    f.Node({{"name", "Chassis"}});                                                                      // 3
    f.Scene({3, 0});
    const ModelData data = ReadModelOk(f);
    ASSERT_EQ(data.nodes.size(), 4u);
    EXPECT_EQ(data.roots, (std::vector<int>{3, 0})) << "the scene's order";
    EXPECT_EQ(data.nodes[0].name, "Cabin");
    EXPECT_EQ(data.nodes[0].children, (std::vector<int>{1, 2}));
    ExpectModelNear(data.nodes[0].position, Vector3(-1, 2, 3), "translation mirrors x");
    EXPECT_EQ(data.nodes[1].mesh, 0);
    EXPECT_NEAR(data.nodes[1].rotation.y, -half, 1e-6f) << "a rotation about Y turns the other way";
    EXPECT_NEAR(data.nodes[1].rotation.w, half, 1e-6f);
    ExpectModelNear(data.nodes[1].scale, Vector3(2, 2, 2), "scale");
    ExpectModelNear(data.nodes[2].position, Vector3(-5, 6, 7), "a matrix's translation mirrors x");
    // A quaternion and its negative are the same rotation, so only the size of w is checked. A
    // value of 1 means no rotation.
    EXPECT_NEAR(std::abs(data.nodes[2].rotation.w), 1.0f, 1e-6f);
    EXPECT_EQ(data.nodes[3].mesh, -1);
}

TEST(ModelRead, MaterialsKeepColourTextureEmissionAlphaModeAndSides) {
    GltfFixture f = GltfFixture::Triangle();
    f.json["images"] = {{{"name", "Paint"}, {"uri", "missing.png"}}};
    f.json["textures"] = {{{"source", 0}}};
    f.Material({{"name", "Body"},
                {"pbrMetallicRoughness",
                 {{"baseColorFactor", {0.5, 0.25, 1, 1}},
                  {"baseColorTexture", {{"index", 0}}},
                  {"metallicFactor", 0.2},
                  {"roughnessFactor", 0.7}}},
                {"emissiveFactor", {1, 0.5, 0}}});
    f.Material({{"name", "Glass"}, {"alphaMode", "BLEND"}, {"doubleSided", true}});
    f.Material({{"name", "Grille"}, {"alphaMode", "MASK"}, {"alphaCutoff", 0.3}});
    const ModelData data = ReadModelOk(f, false);
    ASSERT_EQ(data.materials.size(), 3u);
    const auto& body = data.materials[0];
    EXPECT_EQ(body.name, "Body");
    EXPECT_EQ(body.baseColor.g, 0.25f);
    // This is an index into images, not textures: the material names texture 0, whose source is
    // image 0.
    EXPECT_EQ(body.baseColorImage, 0);
    EXPECT_EQ(body.emission.g, 0.5f);
    EXPECT_NEAR(body.metallic, 0.2f, 1e-6f);
    EXPECT_NEAR(body.roughness, 0.7f, 1e-6f);
    // Body sets neither alphaMode nor doubleSided, so this check and the next cover the defaults.
    EXPECT_EQ(body.alphaMode, ModelData::AlphaMode::Opaque);
    EXPECT_FALSE(body.doubleSided);
    EXPECT_EQ(data.materials[1].alphaMode, ModelData::AlphaMode::Blend);
    EXPECT_TRUE(data.materials[1].doubleSided);
    EXPECT_EQ(data.materials[2].alphaMode, ModelData::AlphaMode::Mask);
    EXPECT_NEAR(data.materials[2].alphaCutoff, 0.3f, 1e-6f);
    ASSERT_EQ(data.images.size(), 1u);
    EXPECT_TRUE(data.images[0].bytes.empty()) << "a missing image only leaves the image empty";
    EXPECT_NE(data.images[0].problem.find("missing.png"), std::string::npos) << data.images[0].problem;
}

TEST(ModelRead, GltfReadsItsBufferFromAFileBesideIt) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("truckgame-gltf-beside-" + std::to_string(::getpid()));
    // Cleared before use as well as at the end, because a failed ASSERT leaves the test before its
    // last line.
    std::filesystem::remove_all(folder);
    GltfFixture::Triangle("Side").WriteGltf(folder / "Side.gltf", "Side.bin");
    auto read = GltfReader::ReadFile(folder / "Side.gltf");
    ASSERT_TRUE(read.Ok()) << read.Error();
    EXPECT_EQ(read.Value().meshes.at(0).positions.size(), 3u);
    EXPECT_EQ(read.Value().nodes.at(0).name, "Side");
    std::filesystem::remove_all(folder);
}

}  // namespace
