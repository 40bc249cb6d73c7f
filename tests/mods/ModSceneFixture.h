/*
 * Supplies the scene that export and import tests start from. Set-up creates a private data
 * folder, a shader, two configured materials and a serializer with an empty container. A test then
 * calls BuildTree to fill the container and Export to write it to a file. The fixture keeps
 * references to what it built, so imported copies can be compared with the originals.
 */
#pragma once
// A small vehicle tree for export and import tests: three levels, a mesh shared by two objects,
// template and instance materials, textures with and without alpha, two colliders sharing a
// physic material, a wheel collider, a transform record and a configured component.
#include "mods/ModSerialization.h"
#include "mods/RegisterModsTypes.h"
#include "tests/mods/ModTestTypes.h"
#include "tests/support/EngineTestSupport.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace Orvex::ModTests {

class ModSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Process id and test name together make the folder unique, so tests running in parallel
        // processes do not delete each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("modscene-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Folders::SetPersistentData(folder);
        // Both registrations come before components are added, and before the lists below name
        // types and members by text.
        TypeRegistry::Global().Use(RegisterModTestTypes);
        TypeRegistry::Global().Use(RegisterModsTypes);

        // One property each of texture, float and colour. The export test expects the property
        // records in this order of declaration, so a new property belongs at the end.
        Shader::Definition definition;
        definition.name = "Test/Lit";
        definition.properties.push_back(
            {"_MainTex", 0, ShaderPropertyType::Texture, TextureDimension::Tex2D, Ref<Texture>()});
        definition.properties.push_back(
            {"_Glossiness", 0, ShaderPropertyType::Float, TextureDimension::None, 0.5f});
        definition.properties.push_back(
            {"_Color", 0, ShaderPropertyType::Color, TextureDimension::None, Vector4(1, 1, 1, 1)});
        shader = Shader::Register(definition);

        body = Material::Create(shader, "Body");
        paintTemplate = Material::Create(shader, "Paint");
        serializer = GameObject::Create("Serializer")->AddComponent<ModSerialization>();
        container = GameObject::Create("Truck");
        serializer->modContainer = container;
        // These are the templates a file can refer to by name. A record naming a material outside
        // this list, such as Chrome in the bad-file cases, makes the import fail.
        serializer->materialData = {MaterialData{body, {}}, MaterialData{paintTemplate, {}}};
        // Works as an allow-list: a component type missing here is refused on import, and the
        // inner lists name the members to write. MeshFilter and MeshRenderer list none, as their
        // mesh and materials travel in the object record's own fields.
        serializer->serializationData = {
            SerializationData{"Orvex.ModTests.Hauler",
                              false,
                              "",
                              {"offset", "paint", "stops", "names", "target", "weight", "label"}},
            SerializationData{"Transform", false, "", {"localPosition", "localScale"}},
            SerializationData{"BoxCollider", false, "", {"sharedMaterial", "size"}},
            SerializationData{"WheelCollider", false, "", {"radius"}},
            SerializationData{"MeshFilter", false, "", {}},
            SerializationData{"MeshRenderer", false, "", {}},
        };
        // Counted last, so the set-up's own assets are included and what BuildTree or an import
        // adds comes on top.
        baseAssets = RuntimeAssets::Count();
    }
    // The scene is torn down before its folder goes. The overload with an error code keeps a
    // failed removal from throwing.
    void TearDown() override {
        EngineTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Two triangles that share the diagonal from corner 0 to corner 2. No normals are set here,
    // which lets the import test see that they are calculated on loading.
    Ref<Mesh> MakeMesh() {
        Ref<Mesh> mesh = Mesh::Create("Quad");
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
        mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        return mesh;
    }
    // The caller's format decides about alpha: Decal is RGBA32 at half opacity, so an import can
    // be checked for keeping it, while Steel is RGB24.
    Ref<Texture2D> MakeTexture(const char* name, TextureFormat format, Color colour) {
        Ref<Texture2D> texture = Texture2D::Create(4, 4, format, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, colour);
        texture->SetName(name);
        return texture;
    }

    // Cab (mesh, slots [paint, body, paint], two boxes sharing rubber, a wheel, a hauler),
    // Cab/Door (the same mesh, body), Cab/Door/Handle (no mesh, moved by its transform record).
    void BuildTree() {
        Ref<Mesh> mesh = MakeMesh();
        // A copy of a configured template is exported as an instance with its properties, under
        // the template's name Paint and not the name set below. The body material is used directly
        // and exported by name alone, so the texture it gets further down is not written.
        paint = Material::CreateCopy(paintTemplate);
        paint->SetName("Paint (Instance)");
        paint->SetTexture("_MainTex",
                          Ref<Texture>(MakeTexture("Decal", TextureFormat::RGBA32, Color(1, 0, 0, 0.5f))));
        paint->SetFloat("_Glossiness", 0.25f);
        paint->SetColor("_Color", Color(0.5f, 0.25f, 1.0f, 1.0f));
        body->SetTexture("_MainTex",
                         Ref<Texture>(MakeTexture("Steel", TextureFormat::RGB24, Color(0, 1, 0, 1))));
        rubber = Physics::PhysicMaterial::Create("Rubber");
        (void)rubber->SetDynamicFriction(0.75f);
        (void)rubber->SetBounciness(0.5f);
        (void)rubber->SetBounceCombine(Physics::PhysicMaterialCombine::Maximum);

        cab = GameObject::Create("Cab", container->transform());
        cab->SetLayer(3);
        cab->AddComponent<MeshFilter>()->SetMesh(mesh);
        cab->AddComponent<MeshRenderer>()->SetSharedMaterials({paint, body, paint});
        // The sizes differ so that a swap of the two boxes on import would be noticed.
        for (Vector3 size : {Vector3(1, 2, 3), Vector3(4, 5, 6)}) {
            auto box = cab->AddComponent<Physics::BoxCollider>();
            box->SetSharedMaterial(rubber);
            box->SetSize(size);
        }
        cab->AddComponent<Physics::WheelCollider>()->SetRadius(0.5f);
        door = GameObject::Create("Door", cab->transform());
        door->AddComponent<MeshFilter>()->SetMesh(mesh);
        door->AddComponent<MeshRenderer>()->SetSharedMaterials({body});
        handle = GameObject::Create("Handle", door->transform());
        handle->transform()->SetLocalPosition(Vector3(1, 2, 3));
        // An inactive object at the deepest level shows whether counting, export and import also
        // reach inactive ones.
        handle->SetActive(false);
        // Added after the cab's other components: one bad-file case finds the hauler as the cab's
        // last component record, so a component added after this one would break that case.
        auto hauler = cab->AddComponent<Hauler>();
        hauler->offset = Vector3(1, 2, 3);
        hauler->paint = Color(1, 0, 0, 1);
        // The stops include children of the cab and the cab itself, which holds this component.
        // Such references can be resolved only once those objects exist.
        hauler->stops = {door, handle, cab};
        hauler->names = {{"a", "b"}, {"c", "d"}};
        hauler->target = handle;
        hauler->weight = 1500.0f;
        hauler->label = "Tipper";
    }

    // Writes the container with the serializer's current options and mod type. Folders within the
    // name must exist already, since writing creates none. A failure is recorded, and the path is
    // returned all the same.
    std::string Export(const std::string& name = "tree.qmod") {
        const std::string path = (folder / name).string();
        Result<std::string> done = serializer->ModSerializer("Tipper", path);
        EXPECT_TRUE(done) << done.Error();
        return path;
    }

    std::filesystem::path folder;
    Ref<Shader> shader;
    // The first two exist after SetUp; paint, like rubber, cab, door and handle below, stays null
    // until BuildTree runs.
    Ref<Material> body, paintTemplate, paint;
    Ref<Physics::PhysicMaterial> rubber;
    Ref<ModSerialization> serializer;
    Ref<GameObject> container, cab, door, handle;
    std::size_t baseAssets = 0;
};

}  // namespace Orvex::ModTests
