/*
 * Feeds damaged or oversized glTF models to the resource loader and checks that each is refused
 * whole, with a single error that says why. Most tests start from a sound GltfFixture model, spoil
 * one thing in its JSON or bytes, write it as "Models/Bad" and pass the expected reason to
 * ExpectRefused. Where a limit or rule could be too strict, a model just inside it is loaded as
 * well. The last test covers the milder case of a missing image, which costs a warning and not the
 * model.
 */
#include "AssetTestSupport.h"
#include "GltfFixture.h"
#include "engine/assets/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/HandleTable.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/LogRecorder.h"

namespace {

using Json = nlohmann::json;

class ModelBadInputTest : public AssetFolderTest {
protected:
    void SetUp() override {
        AssetFolderTest::SetUp();
        // Both registrations follow the base SetUp, which ends by resetting the engine, so they
        // are made on the fresh one.
        TypeRegistry::Global().Use(RegisterRenderTypes);
        RegisterRenderAssetLoaders();
    }

    // Loads "Models/Bad" and checks it was refused with one error naming the file and the reason,
    // and that nothing of it exists.
    void ExpectRefused(const std::string& file, const std::string& reason) {
        // The count is taken before loading, so a mesh or material created ahead of the failure
        // and not given back shows up as a difference.
        const std::size_t liveBefore = HandleTable::LiveCount();
        LogRecorder log;
        EXPECT_FALSE(Resources::Load<Model>("Models/Bad"));
        // A failed ASSERT leaves only this helper, so a caller's loop still goes on to its next
        // case. It also guards the errors[0] reads below against an empty list.
        ASSERT_EQ(log.errors.size(), 1u) << (log.errors.empty() ? "" : log.errors[0]);
        EXPECT_NE(log.errors[0].find(file), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(reason), std::string::npos) << log.errors[0];
        EXPECT_EQ(Model::Find("Models/Bad"), nullptr);
        EXPECT_EQ(HandleTable::LiveCount(), liveBefore) << "no mesh, material or texture is left behind";
        // A template taking the model in builds nothing of it, and outside input nothing at all.
        const Json tree = Json::parse(R"({"name": "T", "children": [{"$model": "Models/Bad"}]})");
        SceneDataOptions mod;
        // With the origin set to Mod the bad "$model" child fails the entire tree, so not even the
        // sound parent "T" is built.
        mod.origin = InputOrigin::Mod;
        EXPECT_TRUE(SceneData::LoadTree(tree, "mod.json", {}, mod).roots.empty());
    }

    std::filesystem::path Bad(const char* extension) const {
        return folder / "Resources/Models" / (std::string("Bad") + extension);
    }
};

TEST_F(ModelBadInputTest, FilesThatAreNotGltfAreRefused) {
    struct Case {
        const char* why;
        const char* extension;
        std::string content;
        const char* reason;
    };
    // A sound file to cut from: the case that drops its last 8 bytes keeps a header whose stated
    // length is now too large.
    const std::vector<std::uint8_t> glb = GltfFixture::Triangle().Glb();
    const Case cases[] = {
        {"plain text", ".gltf", "hello, road", "not a glTF 2.0 file"},
        {"JSON that is not glTF", ".gltf", R"({"objects": []})", "not a glTF 2.0 file"},
        {"glTF 1.0", ".gltf", R"({"asset": {"version": "1.0"}})", "not a glTF 2.0 file"},
        {"a binary header and nothing else", ".glb", std::string("glTF\x02\0\0\0", 8), "not a glTF 2.0 file"},
        {"a binary file cut short", ".glb",
         std::string(glb.begin(), glb.begin() + std::ptrdiff_t(glb.size() - 8)), "not a glTF 2.0 file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The resource name carries no extension, so the previous case's file has to go or it
        // could be loaded in place of this one.
        std::filesystem::remove(Bad(".glb")), std::filesystem::remove(Bad(".gltf"));
        Write(std::string("Resources/Models/Bad") + c.extension, c.content);
        ExpectRefused("Bad", c.reason);
    }
}

TEST_F(ModelBadInputTest, BuffersShorterThanTheirReadersAreRefused) {
    struct Case {
        const char* why;
        void (*spoil)(GltfFixture&);
        bool beside;  // the buffer in a .bin file beside a .gltf
        const char* reason;
    };
    // The triangle's positions take 9 floats, 36 bytes, and its three 16-bit indices 6 more, 42 in
    // all. Four positions would need 48 bytes from a 36-byte view, and an offset of 64 starts
    // beyond it altogether.
    const Case cases[] = {
        {"an accessor past its view", [](GltfFixture& f) { f.json["accessors"][0]["count"] = 4; }, false,
         "accessor 0 reads past the end of its buffer"},
        {"an accessor offset past its view",
         [](GltfFixture& f) { f.json["accessors"][0]["byteOffset"] = 64; }, false,
         "accessor 0 reads past the end of its buffer"},
        {"a view past its buffer", [](GltfFixture& f) { f.json["bufferViews"][1]["byteLength"] = 4096; },
         false, "reads past the end of its buffer"},
        {"a .bin file shorter than the buffer", [](GltfFixture& f) { f.bin.resize(20); }, true,
         "not a glTF 2.0 file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(Bad(".glb")), std::filesystem::remove(Bad(".gltf"));
        GltfFixture f = GltfFixture::Triangle();
        if (c.beside) {
            // Gltf writes the current size of bin as the buffer length, which would be 20 after
            // the spoiling and match the short file. The length from before, 42, is put back so
            // that the JSON promises more than the file holds.
            const auto byteLength = f.bin.size();
            c.spoil(f);
            const std::string text = f.Gltf("Bad.bin");
            Json document = Json::parse(text);
            document["buffers"][0]["byteLength"] = byteLength;
            Write("Resources/Models/Bad.gltf", document.dump());
            GltfFixture::Save(folder / "Resources/Models/Bad.bin", f.bin);
        } else {
            c.spoil(f);
            f.WriteGlb(Bad(".glb"));
        }
        ExpectRefused("Bad", c.reason);
    }
}

// Three vertices allow the indices 0 to 2, so 3 is the first one out of range. Both index widths
// are tried.
TEST_F(ModelBadInputTest, AnIndexPastTheVertexCountIsRefused) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "32-bit indices" : "16-bit indices");
        GltfFixture f;
        const int p = f.Vec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
        const int i = wide ? f.Indices(std::vector<std::uint32_t>{0, 1, 3})
                           : f.Indices(std::vector<std::uint16_t>{0, 1, 3});
        f.Scene({f.Node(
            {{"name", "N"}, {"mesh", f.Mesh("M", {{{"attributes", {{"POSITION", p}}}, {"indices", i}}})}})});
        f.WriteGlb(Bad(".glb"));
        ExpectRefused("Bad.glb", "has the index 3 past its 3 vertices");
    }
}

// Each case breaks one link of the SkinnedArm fixture, which has nodes 0 to 3, one skin with the
// joints 2 and 3, and two bind matrices. JOINTS_0 holds places in the skin's joint list and not
// node numbers, so cutting that list to one entry leaves the mesh's joint 1 without a target.
TEST_F(ModelBadInputTest, SkinsAndAnimationsNamingWhatDoesNotExistAreRefused) {
    struct Case {
        const char* why;
        void (*spoil)(GltfFixture&);
        const char* reason;
    };
    const Case cases[] = {
        {"the mesh weights joint 1 of a one-joint skin",
         [](GltfFixture& f) { f.json["skins"][0]["joints"] = {2}; },
         "names the joint 1 past the 1 of skin 0"},
        {"a joint that is no node",
         [](GltfFixture& f) {
             // Node 2 exists, so only the second entry can cause the refusal.
             f.json["skins"][0]["joints"] = {2, 9};
         },
         "skin 0 names no joint node 9"},
        {"fewer bind matrices than joints",
         [](GltfFixture& f) {
             // Repeating node 3 makes three joints that all exist, against two bind matrices, so
             // the count is the only fault.
             f.json["skins"][0]["joints"] = {2, 3, 3};
         },
         "fewer inverse bind matrices than joints"},
        {"a node naming no skin", [](GltfFixture& f) { f.json["nodes"][1]["skin"] = 4; }, "names no skin 4"},
        {"joints without weights",
         [](GltfFixture& f) { f.json["meshes"][0]["primitives"][0]["attributes"].erase("WEIGHTS_0"); },
         "JOINTS_0 or WEIGHTS_0 without the other"},
        {"an animation channel naming no node",
         [](GltfFixture& f) { f.json["animations"][0]["channels"][0]["target"]["node"] = 12; },
         "names no node 12"},
        {"animation times that fall",
         [](GltfFixture& f) {
             // The new accessor goes at the end, so the indices used elsewhere in the file stay
             // right. It keeps two times, as many as the sampler's values, and only their order is
             // wrong.
             f.json["animations"][0]["samplers"][0]["input"] =
                 f.Accessor(std::vector<float>{1, 0}, GltfFixture::Float, "SCALAR", 1);
         },
         "times that are not finite and rising"},
        {"fewer animation values than times",
         [](GltfFixture& f) {
             // The sampler's times are 0 and 2, so one position is a value short.
             f.json["animations"][0]["samplers"][1]["output"] = f.Vec3({0, 0, 0});
         },
         "values unlike its times"},
        {"a negative weight",
         [](GltfFixture& f) {
             // One group of four for each of the strip's six vertices, as in the fixture; only the
             // first vertex has a weight below zero.
             const int w = f.Vec4({-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
             f.json["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] = w;
         },
         "a weight that is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GltfFixture f = GltfFixture::SkinnedArm();
        c.spoil(f);
        f.WriteGlb(Bad(".glb"));
        ExpectRefused("Bad.glb", c.reason);
    }
}

TEST_F(ModelBadInputTest, NodeCyclesSharedChildrenAndDeepTreesAreRefused) {
    struct Case {
        const char* why;
        Json nodes;
        const char* reason;
    };
    // A chain of 65 nodes: node i has the child i + 1, and node 64 is the leaf.
    Json deep = Json::array();
    for (int i = 0; i < 65; ++i)
        deep.push_back(i + 1 < 65 ? Json{{"name", "N"}, {"children", {i + 1}}} : Json{{"name", "Leaf"}});
    // Dropping the leaf leaves 64 nodes, the last of which would still name the lost node 64;
    // without its children it becomes the new leaf, and the chain is exactly as deep as allowed.
    Json deepEnough = deep;
    deepEnough.erase(deepEnough.size() - 1);
    deepEnough.back().erase("children");
    const Case cases[] = {
        {"a node its own child", Json::array({{{"name", "A"}, {"children", {0}}}}), "cycle"},
        {"a cycle through two nodes below a root",
         Json::array(
             {{{"name", "Root"}}, {{"name", "A"}, {"children", {2}}}, {{"name", "B"}, {"children", {1}}}}),
         "cycle"},
        {"a child with two parents",
         Json::array(
             {{{"name", "A"}, {"children", {2}}}, {{"name", "B"}, {"children", {2}}}, {{"name", "C"}}}),
         "share a child"},
        {"65 levels", deep, "deeper than 64"},
        {"a child index past the nodes", Json::array({{{"name", "A"}, {"children", {5}}}}),
         "names no child node 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GltfFixture f = GltfFixture::Triangle();
        f.json["nodes"] = c.nodes;
        // The triangle's scene lists node 0 alone. In the two-node cycle that is "Root", from
        // which neither A nor B can be reached, so the scene is taken out and does not narrow the
        // model to the sound part.
        f.json.erase("scenes");
        f.json.erase("scene");
        f.WriteGlb(Bad(".glb"));
        ExpectRefused("Bad.glb", c.reason);
    }
    GltfFixture f = GltfFixture::Triangle();
    f.json["nodes"] = deepEnough;
    f.json.erase("scenes");
    f.json.erase("scene");
    f.WriteGlb(Bad(".glb"));
    const Ref<Model> model = Resources::Load<Model>("Models/Bad");
    ASSERT_TRUE(model) << "64 levels are fine";
    EXPECT_EQ(model->nodes().size(), 64u);
}

TEST_F(ModelBadInputTest, ModelsPastTheSizeCapsAreRefused) {
    {
        SCOPED_TRACE("more than 4,000,000 vertices (an accessor without a view reads as zeros)");
        GltfFixture f = GltfFixture::Triangle();
        f.json["accessors"][0].erase("bufferView");
        // One vertex over the cap. With no view behind the accessor the file stays tiny, where
        // real positions would take about 48 MB.
        f.json["accessors"][0]["count"] = 4'000'001;
        // The triangle's indices are dropped so that the vertex count is all that is tested.
        f.json["meshes"][0]["primitives"][0].erase("indices");
        f.WriteGlb(Bad(".glb"));
        ExpectRefused("Bad.glb", "past 4,000,000 vertices");
    }
    {
        SCOPED_TRACE("a file of more than 256 MB (sparse on disk)");
        std::filesystem::remove(Bad(".glb"));
        GltfFixture::Triangle().WriteGlb(Bad(".glb"));
        // 256 << 20 is 268,435,456 bytes, and one more is over the limit. Growing the file only
        // appends zeros; the glTF content at its start stays as written.
        std::filesystem::resize_file(Bad(".glb"), (256u << 20) + 1);
        ExpectRefused("Bad.glb", "more than 256 MB");
    }
    {
        SCOPED_TRACE("a buffer beside it that takes the model past 256 MB");
        // The oversized .glb of the block above has the same resource name and would otherwise
        // still be there beside the .gltf.
        std::filesystem::remove(Bad(".glb"));
        GltfFixture f = GltfFixture::Triangle();
        Json document = Json::parse(f.Gltf("Big.bin"));
        // The stated length and the size of Big.bin are raised to the same figure, so the buffer
        // is not refused for being short. The .gltf itself is small; only the two together pass
        // the limit.
        document["buffers"][0]["byteLength"] = (256u << 20) + 1;
        Write("Resources/Models/Bad.gltf", document.dump());
        GltfFixture::Save(folder / "Resources/Models/Big.bin", f.bin);
        std::filesystem::resize_file(folder / "Resources/Models/Big.bin", (256u << 20) + 1);
        ExpectRefused("Bad.gltf", "more than 256 MB");
    }
}

TEST_F(ModelBadInputTest, BufferUrisOtherThanAFileBesideTheModelAreRefused) {
    // A real buffer outside the model's folder, so a refusal is not just a missing file.
    GltfFixture f = GltfFixture::Triangle();
    GltfFixture::Save(folder / "Resources/outside.bin", f.bin);
    GltfFixture::Save(folder / "Resources/Models/sub/inner.bin", f.bin);
    const std::string absolute = (folder / "Resources/outside.bin").string();
    // The third entry is "../outside.bin" with its dots and slash percent-encoded, so a check of
    // the raw text alone would miss it. The file in "sub" exists too and lies below the model, yet
    // only the model's own folder counts.
    const std::string cases[] = {
        absolute,        "../outside.bin",     "%2E%2E%2Foutside.bin",
        "sub/inner.bin", "file://" + absolute, "http://example.com/x.bin",
    };
    for (const std::string& uri : cases) {
        SCOPED_TRACE(uri);
        Write("Resources/Models/Bad.gltf", f.Gltf(uri));
        ExpectRefused("Bad.gltf", "is not a plain file name beside the model");
    }
    // The same buffer under a bare name loads, which shows that the refusals above come from the
    // form of the URI.
    f.WriteGltf(folder / "Resources/Models/Fine.gltf", "Fine.bin");
    EXPECT_TRUE(Resources::Load<Model>("Models/Fine")) << "a bare file name beside the model is read";
}

TEST_F(ModelBadInputTest, AMissingTextureDrawsTheMaterialColourAndIsLoggedOnce) {
    GltfFixture f = GltfFixture::Triangle();
    // The first image would lie beside the model, where no such file is written. The second points
    // one folder up, at a file that does exist but is outside the model's folder, and is treated
    // as missing as well.
    f.json["images"] = {{{"name", "Skin"}, {"uri", "Skin.png"}}, {{"name", "Out"}, {"uri", "../Skin.png"}}};
    f.json["textures"] = {{{"source", 0}}, {{"source", 1}}};
    f.Material({{"pbrMetallicRoughness",
                 {{"baseColorFactor", {0, 0, 1, 1}}, {"baseColorTexture", {{"index", 0}}}}}});
    // No primitive uses this second material, yet its image still gets its warning when the model
    // loads.
    f.Material({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}}}});
    f.json["meshes"][0]["primitives"][0]["material"] = 0;
    Write("Resources/Skin.png", "not read: outside the model's folder");
    Write("Resources/Models/Skinned.gltf", f.Gltf());
    LogRecorder log;
    const Ref<Model> model = Resources::Load<Model>("Models/Skinned");
    ASSERT_TRUE(model);
    EXPECT_TRUE(log.errors.empty());
    // The model's own lines (the first shader lookup of a process may add one about the catalogue).
    const auto modelLines = [&log] {
        // The lines are collected anew on every call, so the last check also sees warnings added
        // while instantiating.
        std::vector<std::string> lines;
        for (const std::string& line : log.warnings)
            if (line.find("Skinned.gltf") != std::string::npos) lines.push_back(line);
        return lines;
    };
    ASSERT_EQ(modelLines().size(), 2u) << "one line per missing image";
    EXPECT_NE(modelLines()[0].find("\"Skin\""), std::string::npos) << modelLines()[0];
    const Material& material = *model->MaterialsOf(0).at(0).Get();
    EXPECT_FALSE(material.GetTexture("_MainTex"));
    // With no texture the base colour factor, blue here, is what the material draws with.
    EXPECT_EQ(material.GetColor("_Color"), Color(0, 0, 1, 1));
    const Ref<GameObject> first = Instantiate(model), second = Instantiate(model);
    EXPECT_TRUE(first && second);
    EXPECT_EQ(modelLines().size(), 2u) << "instantiating does not log it again";
}

}  // namespace
