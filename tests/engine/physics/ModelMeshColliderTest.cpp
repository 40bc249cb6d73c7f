/*
 * Takes a ground mesh all the way from a model file to the physics world. The test writes a small
 * binary glTF file, loads it as a model, then loads scene data whose mesh collider names the same
 * file and a node in it. A dropped crate and a ray then show that the triangles carry bodies and
 * face up.
 */
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/ModelAsset.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/assets/GltfFixture.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

#include <unistd.h>

using namespace Physics;

namespace {

using ModelMeshColliderTest = PhysicsTest;

// A model of one 20 m square of ground (two triangles facing up) on the node "Road/Surface".
std::filesystem::path WriteGroundModel() {
    GltfFixture f;
    const int p = f.Vec3({-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10});
    // Both triangles wind so that their normals point to +y in the file's own axes.
    const int i = f.Indices(std::vector<std::uint16_t>{0, 2, 1, 0, 3, 2});
    const int mesh = f.Mesh("Surface", {{{"attributes", {{"POSITION", p}}}, {"indices", i}}});
    // Children are given by node index: 1 is "Surface", added next, and the scene's root is 0.
    f.Node({{"name", "Road"}, {"children", {1}}});
    f.Node({{"name", "Surface"}, {"mesh", mesh}});
    f.Scene({0});
    // The process id keeps test processes that run at the same time from writing to the same file.
    const auto file =
        std::filesystem::temp_directory_path() / ("truckgame-ground-" + std::to_string(::getpid()) + ".glb");
    f.WriteGlb(file);
    return file;
}

TEST_F(ModelMeshColliderTest, AModelMeshNamedInSceneDataCarriesBodiesAndAnswersRaycasts) {
    // The types and asset loaders are registered before LoadTree, which has to resolve
    // "MeshCollider" and the "$asset" reference by name.
    TypeRegistry::Global().Use(RegisterPhysicsTypes);
    TypeRegistry::Global().Use(RegisterRenderTypes);
    RegisterRenderAssetLoaders();
    const auto file = WriteGroundModel();
    const Ref<Model> model = ModelAsset::LoadFile(file);
    ASSERT_TRUE(model);
    const nlohmann::json tree = {
        {"name", "Ground"},
        {"components",
         {{{"type", "MeshCollider"},
           {"fields", {{"sharedMesh", {{"$asset", file.string()}, {"node", "Road/Surface"}}}}}}}}};
    const SceneDataResult result = SceneData::LoadTree(tree, "ground.json");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const Ref<MeshCollider> collider = result.roots.at(0)->GetComponent<MeshCollider>();
    ASSERT_TRUE(collider);
    // The scene data must end up with the very mesh of the model loaded above, not a second one
    // with the same content.
    EXPECT_EQ(collider->sharedMesh(), model->meshes()[0]);

    auto crate = Box("Crate", {3, 2, 3}, {1, 1, 1}, Kind::Dynamic);
    Steps(100);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f) << "rests on the model's triangles";
    RaycastHit hit;
    ASSERT_TRUE(Raycast({-5, 5, 5}, Vector3::down, hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f) << "the mirrored triangles still face up";
    std::filesystem::remove(file);
}

}  // namespace
