/*
 * Follows one small truck model from a .glb on disk through Resources::Load to the scene: as a
 * model with meshes and materials, as an instantiated node tree, and as something templates and
 * saved trees refer to. SetUp registers the types and loaders and writes the file into the test's
 * assets folder, and the tests then load it by path, by guid or straight from a file. Scene
 * objects hold handles to the model's own meshes and materials, so many checks compare handles
 * rather than contents.
 */
#include "engine/render/Model.h"

#include "AssetTestSupport.h"
#include "GltfFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/LogRecorder.h"

namespace {

using Json = nlohmann::json;

// A truck-like model: Cabin (no mesh) > Normal (a two-primitive mesh, red and glass), Door; and
// Wheel (a mesh) beside it. The red material carries a texture embedded in the file.
GltfFixture TruckModel() {
    GltfFixture f;
    // One set of four corners serves every primitive: first and second are the two halves of a
    // square.
    const int p = f.Vec3({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    const int uv = f.Vec2({0, 0, 1, 0, 0, 1, 1, 1});
    const int first = f.Indices(std::vector<std::uint16_t>{0, 1, 2});
    const int second = f.Indices(std::vector<std::uint16_t>{2, 1, 3});
    Texture2D pixels(2, 2);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) pixels.SetPixel(x, y, Color(0, 1, 0, 1));
    const std::vector<std::uint8_t> png = pixels.EncodeToPNG();
    while (f.bin.size() % 4 != 0) f.bin.push_back(0);
    // The view must be added before the PNG bytes are appended, since its offset is the buffer's
    // size at this point.
    f.json["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", f.bin.size()}, {"byteLength", png.size()}});
    f.bin.insert(f.bin.end(), png.begin(), png.end());
    // The view just added is the last one, hence size() - 1. Adding another view in between would
    // point the image at the wrong bytes.
    f.json["images"] = {
        {{"name", "Paint"}, {"bufferView", f.json["bufferViews"].size() - 1}, {"mimeType", "image/png"}}};
    f.json["textures"] = {{{"source", 0}}};
    const int red = f.Material({{"name", "Red"},
                                {"pbrMetallicRoughness",
                                 {{"baseColorFactor", {1, 0, 0, 1}}, {"baseColorTexture", {{"index", 0}}}}}});
    const int glass = f.Material({{"name", "Glass"}, {"alphaMode", "BLEND"}, {"doubleSided", true}});
    // Only the first primitive has texture coordinates, and neither has normals, so the merged
    // mesh has gaps the loader must fill.
    const int body = f.Mesh(
        "Body",
        {{{"attributes", {{"POSITION", p}, {"TEXCOORD_0", uv}}}, {"indices", first}, {"material", red}},
         {{"attributes", {{"POSITION", p}}}, {"indices", second}, {"material", glass}}});
    // This primitive names no material, unlike the two of Body.
    const int wheel = f.Mesh("Wheel", {{{"attributes", {{"POSITION", p}}}, {"indices", first}}});
    // Nodes are referred to by the order of these calls: Cabin is 0, its children Normal and Door
    // are 1 and 2, and Wheel is 3.
    f.Node({{"name", "Cabin"}, {"children", {1, 2}}, {"translation", {0, 1, 0}}});
    f.Node({{"name", "Normal"}, {"mesh", body}});
    f.Node({{"name", "Door"}, {"translation", {1, 0, 0}}});
    f.Node({{"name", "Wheel"}, {"mesh", wheel}, {"translation", {2, 0, 4}}});
    f.Scene({0, 3});
    return f;
}

class ModelSceneTest : public AssetFolderTest {
protected:
    // The base set-up runs first because the model is written into its folder. Types and loaders
    // must be registered before a test loads or builds anything, as each test does straight away.
    void SetUp() override {
        AssetFolderTest::SetUp();
        TypeRegistry::Global().Use(RegisterRenderTypes);
        RegisterRenderAssetLoaders();
        TruckModel().WriteGlb(folder / "Resources/Models/Trucks/TruckA.glb");
    }
};

TEST_F(ModelSceneTest, LoadsByResourcePathWithMeshesMaterialsAndTextures) {
    // The path is relative to the Resources folder and has no file extension.
    const Ref<Model> model = Resources::Load<Model>("Models/Trucks/TruckA");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Id(), "Models/Trucks/TruckA");
    ASSERT_EQ(model->meshes().size(), 2u);
    const Mesh& body = *model->meshes()[0].Get();
    EXPECT_EQ(body.name(), "Body");
    EXPECT_EQ(body.subMeshCount(), 2);
    // Both primitives use the same four positions, but each brings its own copy into the mesh: 4 +
    // 4 = 8.
    EXPECT_EQ(body.vertexCount(), 8);
    // The second primitive's 2, 1, 3 moves up by the first one's four vertices to 6, 5, 7, and the
    // winding swap makes it 6, 7, 5.
    EXPECT_EQ(body.GetTriangles(1), (std::vector<int>{6, 7, 5}));
    // The second primitive has no texture coordinates, yet the array covers all eight vertices so
    // that it stays in step with the positions.
    EXPECT_EQ(body.uv().size(), 8u);
    EXPECT_EQ(body.normals().size(), 8u) << "normals are made when the file has none";
    ASSERT_EQ(model->MaterialsOf(0).size(), 2u);
    const Material& red = *model->MaterialsOf(0)[0].Get();
    EXPECT_EQ(red.name(), "Red");
    EXPECT_EQ(red.GetColor("_Color"), Color(1, 0, 0, 1));
    ASSERT_TRUE(red.GetTexture("_MainTex"));
    EXPECT_EQ(red.GetTexture("_MainTex")->width(), 2);
    // Red sets neither alphaMode nor doubleSided, so its queue and cull values are those of a
    // plain opaque material, to be compared with Glass below.
    EXPECT_EQ(red.renderQueue(), 2000);
    EXPECT_EQ(red.GetInt("_Cull"), 2);
    const Material& glass = *model->MaterialsOf(0)[1].Get();
    EXPECT_EQ(glass.renderQueue(), 3000) << "a blended material draws in the transparent queue";
    EXPECT_EQ(glass.GetInt("_Cull"), 0) << "double-sided";
    ASSERT_NE(model->FindNode("Cabin/Normal"), nullptr);
    EXPECT_EQ(model->FindNode("Cabin/Normal")->mesh, 0);
    EXPECT_EQ(model->FindNode("Normal"), nullptr) << "paths start at the root nodes";
    EXPECT_EQ(model->FindMesh("Wheel"), model->meshes()[1]);
}

TEST_F(ModelSceneTest, InstantiateBuildsTheNodeTreeWithMeshesAndMaterials) {
    const Ref<Model> model = Resources::Load<Model>("Models/Trucks/TruckA");
    ASSERT_TRUE(model);
    const Ref<GameObject> root = Instantiate(model);
    ASSERT_TRUE(root);
    // The name comes from the last part of the resource path, not from a node in the file.
    EXPECT_EQ(root->name(), "TruckA(Clone)");
    const Ref<Transform> normal = root->transform()->Find("Cabin/Normal");
    ASSERT_TRUE(normal);
    // Cabin is moved only along y, so mirroring does not show here. Door shows it below, with x
    // going from 1 to -1.
    EXPECT_EQ(normal->parent()->localPosition(), Vector3(0, 1, 0));
    EXPECT_TRUE(root->transform()->Find("Cabin/Door"));
    EXPECT_EQ(root->transform()->Find("Cabin/Door")->localPosition(), Vector3(-1, 0, 0));
    EXPECT_FALSE(root->transform()->Find("Cabin")->GetComponent<MeshFilter>()) << "a node without a mesh";
    const Ref<MeshFilter> filter = normal->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter);
    // The filter refers to the model's mesh itself; no copy is made for the instance.
    EXPECT_EQ(filter->sharedMesh, model->meshes()[0]);
    const Ref<MeshRenderer> renderer = normal->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->sharedMaterials(), model->MaterialsOf(0));
    EXPECT_EQ(root->transform()->Find("Wheel")->localPosition(), Vector3(-2, 0, 4));

    // Every handle into the model reads empty once it is unloaded; the scene objects stay.
    const Ref<Mesh> mesh = model->meshes()[0];
    // The local handles do not keep the model or its mesh alive, which is why they can be tested
    // for emptiness afterwards.
    Resources::UnloadAll();
    EXPECT_FALSE(model);
    EXPECT_FALSE(mesh);
    EXPECT_FALSE(filter->sharedMesh);
    EXPECT_TRUE(root);
}

TEST_F(ModelSceneTest, TemplatesNameNodesAndMeshesAndTakeInWholeModels) {
    // Three ways to use a model: Cab takes the mesh of a named node, Spare takes a mesh by its own
    // name, and the $model entry brings in the whole node tree under a new name with a changed
    // position.
    Write("Resources/Trucks/Truck.json", R"({"name": "Truck", "children": [
        {"name": "Cab", "components": [
            {"type": "MeshFilter", "fields": {"sharedMesh": {"$asset": "Models/Trucks/TruckA", "node": "Cabin/Normal"}}},
            {"type": "MeshRenderer"}]},
        {"name": "Spare", "components": [
            {"type": "MeshFilter", "fields": {"sharedMesh": {"$asset": "Models/Trucks/TruckA", "mesh": "Wheel"}}},
            {"type": "MeshRenderer", "fields": {"sharedMaterials": []}}]},
        {"$model": "Models/Trucks/TruckA", "name": "Body",
         "components": [{"type": "Transform", "fields": {"localPosition": [0, 0, 5]}}],
         "children": [{"name": "Extra"}]}]})");
    // Set up before the template is loaded so that errors from both loading and building are
    // recorded.
    LogRecorder log;
    const Ref<GameObject> truck = Instantiate(Resources::Load<Template>("Trucks/Truck"));
    ASSERT_TRUE(truck);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    const Ref<Model> model = Resources::Load<Model>("Models/Trucks/TruckA");

    const Ref<Transform> cab = truck->transform()->Find("Cab");
    EXPECT_EQ(cab->GetComponent<MeshFilter>()->sharedMesh, model->meshes()[0]);
    EXPECT_EQ(cab->GetComponent<MeshRenderer>()->sharedMaterials(), model->MaterialsOf(0))
        << "a renderer without materials takes its mesh's";
    EXPECT_EQ(truck->transform()->Find("Spare")->GetComponent<MeshFilter>()->sharedMesh, model->meshes()[1]);

    const Ref<Transform> body = truck->transform()->Find("Body");
    ASSERT_TRUE(body);
    // The entry's Transform fields apply to the object that holds the model's nodes, so the whole
    // body moves and the nodes keep their local places.
    EXPECT_EQ(body->localPosition(), Vector3(0, 0, 5));
    // Two root nodes from the model, Cabin and Wheel, plus the entry's own Extra.
    ASSERT_EQ(body->childCount(), 3);
    EXPECT_EQ(body->GetChild(0)->name(), "Cabin");
    EXPECT_EQ(body->GetChild(1)->name(), "Wheel");
    EXPECT_EQ(body->GetChild(2)->name(), "Extra") << "the entry's own children follow the model's";
    EXPECT_EQ(truck->transform()->Find("Body/Cabin/Normal")->GetComponent<MeshFilter>()->sharedMesh,
              model->meshes()[0]);
}

TEST_F(ModelSceneTest, ACopyOfAnInstanceAndASavedTreeKeepTheModelReferences) {
    const Ref<GameObject> root = Instantiate(Resources::Load<Model>("Models/Trucks/TruckA"));
    ASSERT_TRUE(root);
    const Json saved = SceneData::SaveTree(*root.Get());
    // The first child is Cabin and its first child is Normal, following the order of the scene's
    // roots and of the node's children.
    const Json& mesh = saved["children"][0]["children"][0]["components"];
    // Stays false if no MeshFilter was saved at all, so a missing component fails the test just
    // like a wrong reference.
    bool named = false;
    for (const Json& component : mesh)
        if (component["type"] == "MeshFilter")
            named = component["fields"]["sharedMesh"] ==
                    Json{{"$asset", "Models/Trucks/TruckA"}, {"node", "Cabin/Normal"}};
    // The whole saved tree is printed on failure, since the flag alone does not tell what was
    // written instead.
    EXPECT_TRUE(named) << saved.dump();

    // Copies a scene object rather than the model, so the references have to be carried over from
    // the components.
    const Ref<GameObject> copy = Instantiate(root);
    ASSERT_TRUE(copy);
    const Ref<Transform> normal = copy->transform()->Find("Cabin/Normal");
    EXPECT_EQ(normal->GetComponent<MeshFilter>()->sharedMesh,
              root->transform()->Find("Cabin/Normal")->GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_EQ(normal->GetComponent<MeshRenderer>()->sharedMaterials().size(), 2u);
}

TEST_F(ModelSceneTest, ReferencesToMissingPartsFailWithTheirReason) {
    struct Case {
        const char* why;
        // Raw JSON for the sharedMesh field, pasted into the tree below.
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"no such node", R"({"$asset": "Models/Trucks/TruckA", "node": "Cabin/Nope"})",
         "has no node \"Cabin/Nope\""},
        {"a node without a mesh", R"({"$asset": "Models/Trucks/TruckA", "node": "Cabin"})", "has no mesh"},
        {"no such mesh", R"({"$asset": "Models/Trucks/TruckA", "mesh": "Nope"})", "has no mesh \"Nope\""},
        {"a mesh index past the end", R"({"$asset": "Models/Trucks/TruckA", "mesh": 7})", "has no mesh 7"},
        {"no such model", R"({"$asset": "Models/Nope", "node": "A"})", "no model \"Models/Nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Json tree = Json::parse(
            std::string(R"({"name": "T", "components": [{"type": "MeshFilter", "fields": {"sharedMesh": )") +
            c.field + "}}]}");
        // A broken reference is reported in the result. Exactly one error is expected, so a single
        // cause must not be reported twice.
        const SceneDataResult result = SceneData::LoadTree(tree, "t.json");
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_NE(result.errors[0].message.find(c.message), std::string::npos) << result.errors[0].message;
    }
    // A missing model costs only its own entry: the object around it is still built, and the
    // error's path leads to the $model key that caused it.
    const SceneDataResult missing = SceneData::LoadTree(
        Json::parse(R"({"name": "T", "children": [{"$model": "Models/Nope"}]})"), "t.json");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].path, "/children/0/$model");
    ASSERT_EQ(missing.roots.size(), 1u);
    EXPECT_EQ(missing.roots[0]->transform()->childCount(), 0) << "nothing is built for a missing model";
}

TEST_F(ModelSceneTest, TheCatalogueNamesModelsByGuid) {
    // The guid is written here in upper case and used below once in lower case and once in upper
    // case; both must find the same model.
    Write(
        "catalog.json",
        R"({"assets": [{"guid": "5D0C0DE1-0000-4000-8000-000000000001", "path": "Models/Trucks/TruckA"}]})");
    const Json tree = Json::parse(R"({"name": "T", "components": [{"type": "MeshFilter", "fields":
        {"sharedMesh": {"$asset": "5d0c0de1-0000-4000-8000-000000000001", "node": "Wheel"}}}],
        "children": [{"$model": "5D0C0DE1-0000-4000-8000-000000000001"}]})");
    const SceneDataResult result = SceneData::LoadTree(tree, "t.json");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const Ref<Model> model = Resources::Load<Model>("Models/Trucks/TruckA");
    // Wheel names a node here, and that node holds the model's second mesh.
    EXPECT_EQ(result.roots[0]->GetComponent<MeshFilter>()->sharedMesh, model->meshes()[1]);
    // The $model entry gives no name, so its object is called TruckA after the path in the
    // catalogue, not after the guid.
    EXPECT_TRUE(result.roots[0]->transform()->Find("TruckA/Cabin/Normal"));
}

TEST_F(ModelSceneTest, AModelReadFromAnyFileIsFoundByItsPath) {
    // This folder lies outside Resources, so the model cannot be reached by a resource path.
    const auto file = folder / "elsewhere" / "Loose.glb";
    GltfFixture::Triangle("Loose").WriteGlb(file);
    const Ref<Model> model = ModelAsset::LoadFile(file);
    ASSERT_TRUE(model);
    // With no resource path to go by, the full file path is the model's id, extension included.
    EXPECT_EQ(model->Id(), file.string());
    const Ref<GameObject> root = Instantiate(model);
    ASSERT_TRUE(root);
    // The fixture's node is a child of the instantiated root, not the root itself.
    EXPECT_EQ(root->transform()->Find("Loose")->GetComponent<MeshFilter>()->sharedMesh, model->meshes()[0]);
}

}  // namespace
