// Export and import of a vehicle-sized mod: 500 objects, 50 meshes of 2,000 vertices, 20 textured
// materials. The floor is undoing the file's layers and decoding its images alone.
#include "mods/GameKey.h"
#include "mods/ModFiles.h"
#include "mods/ModLayers.h"
#include "mods/ModSerialization.h"
#include "mods/RegisterModsTypes.h"

#include "engine/crypto/Base64.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

// What the benchmarks share: the serializer with the truck attached, the path it exports to, and
// the exported text held in memory, so that Import and UnpackAndDecode need no disk read of their
// own to get it.
struct Scene {
    Ref<ModSerialization> serializer;
    std::string path;
    std::string fileText;
};

// The static local is built on the first call and reused after that. Each benchmark calls this
// before its timing loop, so the set-up stays out of the measured time. The reference is mutable
// and shared, so a benchmark must unload what it registers before the next one runs.
Scene& Fixture() {
    static Scene scene = [] {
        Scene made;
        const auto folder =
            std::filesystem::temp_directory_path() / ("mod-roundtrip-" + std::to_string(::getpid()));
        // The process id in the name keeps two runs at the same time from writing into each
        // other's folder.
        std::filesystem::create_directories(folder);
        Folders::SetPersistentData(folder);
        TypeRegistry::Global().Use(RegisterModsTypes);
        Shader::Definition definition;
        definition.name = "Bench/Lit";
        definition.properties.push_back(
            {"_MainTex", 0, ShaderPropertyType::Texture, TextureDimension::Tex2D, Ref<Texture>()});
        definition.properties.push_back(
            {"_Glossiness", 0, ShaderPropertyType::Float, TextureDimension::None, 0.5f});
        definition.properties.push_back(
            {"_Color", 0, ShaderPropertyType::Color, TextureDimension::None, Vector4(1, 1, 1, 1)});
        Ref<Shader> shader = Shader::Register(definition);
        Ref<Material> paint = Material::Create(shader, "Paint");
        made.serializer = GameObject::Create("Serializer")->AddComponent<ModSerialization>();
        Ref<GameObject> container = GameObject::Create("Truck");
        made.serializer->modContainer = container;
        made.serializer->materialData = {MaterialData{paint, {}}};
        made.serializer->serializationData = {SerializationData{"Transform", false, "", {"localPosition"}},
                                              SerializationData{"MeshFilter", false, "", {}},
                                              SerializationData{"MeshRenderer", false, "", {}}};
        std::vector<Ref<Mesh>> meshes;
        for (int m = 0; m < 50; ++m) {
            Ref<Mesh> mesh = Mesh::Create();
            std::vector<Vector3> vertices;
            std::vector<Vector2> uv;
            std::vector<int> triangles;
            // The vertices form a grid of 40 columns and 50 rows: vertex 41 is column 1, row 1, at
            // (0.1, 0.1). The mesh number goes into z, so no two of the 50 meshes hold the same
            // data.
            for (int i = 0; i < 2000; ++i) {
                vertices.emplace_back(float(i % 40) * 0.1f, float(i / 40) * 0.1f, float(m));
                uv.emplace_back(float(i % 40) / 40.0f, float(i / 40) / 50.0f);
            }
            // Here i is the first corner of a grid cell whose others are i + 1, i + 40 and i + 41.
            // Column 39 is skipped because i + 1 would wrap to the next row. The last cell starts
            // at 1958 and uses vertex 1999, giving 49 * 39 = 1911 cells, or 3822 triangles.
            for (int i = 0; i + 41 < 2000; i += 1) {
                if (i % 40 == 39) continue;
                triangles.insert(triangles.end(), {i, i + 1, i + 40, i + 1, i + 41, i + 40});
            }
            mesh->SetVertices(vertices);
            mesh->SetTriangles(triangles);
            mesh->SetUVs(uv);
            meshes.push_back(mesh);
        }
        std::vector<Ref<Material>> materials;
        for (int t = 0; t < 20; ++t) {
            // Odd materials get a texture with alpha and even ones a texture without, so both
            // pixel formats go through export and import.
            Ref<Texture2D> texture =
                Texture2D::Create(128, 128, t % 2 ? TextureFormat::RGBA32 : TextureFormat::RGB24, false);
            // Blue depends on t, so the 20 images differ from each other and cannot be taken for
            // one shared texture.
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    texture->SetPixel(x, y, Color(x / 128.0f, y / 128.0f, t / 20.0f, 1));
            Ref<Material> copy = Material::CreateCopy(paint);
            copy->SetName("Paint (Instance)");
            copy->SetTexture("_MainTex", Ref<Texture>(texture));
            copy->SetFloat("_Glossiness", t / 20.0f);
            materials.push_back(copy);
        }
        // The modulo shares meshes and materials between objects: each mesh is used by 10 parts
        // and each material by 25. Part 73 gets mesh 23 and material 13.
        for (int o = 0; o < 500; ++o) {
            Ref<GameObject> object = GameObject::Create("Part" + std::to_string(o), container->transform());
            object->transform()->SetLocalPosition(Vector3(float(o), 0, 0));
            object->AddComponent<MeshFilter>()->SetMesh(meshes[o % 50]);
            object->AddComponent<MeshRenderer>()->SetSharedMaterials({materials[o % 20]});
        }
        made.path = (folder / "bench.qmod").string();
        (void)made.serializer->ModSerializer("Bench", made.path);
        // The text is read back once here, after the export above has written it.
        made.fileText = ModFiles::ReadText(made.path).text;
        // Imports start from empty registries, as in a fresh game.
        made.serializer->UnloadMods();
        return made;
    }();
    return scene;
}

void Export(benchmark::State& state) {
    Scene& scene = Fixture();
    // Each pass exports to the same path, so the file is replaced and the folder does not grow
    // with the iteration count.
    for (auto _ : state) benchmark::DoNotOptimize(scene.serializer->ModSerializer("Bench", scene.path));
    scene.serializer->UnloadMods();
}
BENCHMARK(Export)->Unit(benchmark::kMillisecond);

void Import(benchmark::State& state) {
    Scene& scene = Fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            scene.serializer->ImportText(scene.fileText, scene.path, {}, std::nullopt, false));
        state.PauseTiming();
        // Unloading with the clock stopped gives the next pass the same empty start without adding
        // its cost to the import. Without it, later passes would import a mod that is already
        // loaded.
        scene.serializer->UnloadMods();
        state.ResumeTiming();
    }
}
BENCHMARK(Import)->Unit(benchmark::kMillisecond);

// The floor: the layers undone, the JSON read, and the images decoded, nothing built.
void UnpackAndDecode(benchmark::State& state) {
    Scene& scene = Fixture();
    // The options, with the key text for this serializer's game, are made once before the loop and
    // are not part of the floor.
    const ModLayers::Options options{true, true, GameKeyText(scene.serializer->game)};
    for (auto _ : state) {
        ModLayers::Read read = ModLayers::ReadMod(scene.fileText, options);
        // The root is used without a check, so the fixture's text has to be readable with these
        // options. Base64 decoding is timed along with the image decoding.
        for (const ModTexture& texture : read.root->textures) {
            Texture2D image;
            benchmark::DoNotOptimize(image.LoadImage(Base64::Decode(texture.data).bytes));
        }
    }
}
BENCHMARK(UnpackAndDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
