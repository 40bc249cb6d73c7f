/*
 * Times loading a glTF truck model, instantiating it, and instantiating road chunks from
 * templates, with a baseline for the load and one for the chunks. A temporary assets folder is
 * filled once with GLB files, and the benchmarks then reach them through the normal resource
 * paths. The folder must be in place and the loaders registered before the road templates are
 * written, because one template is derived from the loaded chunk model. The benchmarks share the
 * resource cache, so those that time a load empty it between passes with the clock stopped.
 */
#include <benchmark/benchmark.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"
#include "tests/engine/assets/GltfFixture.h"

namespace {

// A stand-in truck when the game's models are not there: 160 nodes three levels deep, 60 meshes of
// 84 vertices and two primitives each (about the size of the largest truck model).
GltfFixture GeneratedTruck() {
    GltfFixture f;
    for (int m = 0; m < 60; ++m) {
        std::vector<float> xyz, normals, uv;
        std::vector<std::uint16_t> first, second;
        // The points wind around a unit circle in steps of 0.15 radians, alternating between
        // heights 0 and 1, which makes a zigzag band of nearly two turns. The mesh number shifts
        // z, so the meshes differ.
        for (int v = 0; v < 84; ++v) {
            const float a = float(v) * 0.15f;
            xyz.insert(xyz.end(), {std::cos(a), float(v % 2), std::sin(a) + float(m)});
            normals.insert(normals.end(), {std::cos(a), 0, std::sin(a)});
            uv.insert(uv.end(), {float(v) / 84.0f, float(v % 2)});
        }
        // Each triangle takes three neighbouring vertices, so 84 vertices give 82 triangles: t
        // from 0 to 39 go to the first primitive and the other 42 to the second.
        for (int t = 0; t + 2 < 84; ++t)
            (t < 40 ? first : second)
                .insert((t < 40 ? first : second).end(),
                        {std::uint16_t(t), std::uint16_t(t + 1), std::uint16_t(t + 2)});
        // Both primitives name the same three accessors and differ only in indices and material. A
        // reader that copies attributes per primitive therefore ends up with 168 vertices for a
        // mesh of 84.
        const int p = f.Vec3(xyz), n = f.Vec3(normals), u = f.Vec2(uv);
        const nlohmann::json attributes = {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", u}};
        f.Mesh("Part" + std::to_string(m),
               {{{"attributes", attributes}, {"indices", f.Indices(first)}, {"material", 0}},
                {{"attributes", attributes}, {"indices", f.Indices(second)}, {"material", 1}}});
    }
    // The order matters: the primitives above refer to these materials by position, 0 for Paint
    // and 1 for Glass.
    f.Material({{"name", "Paint"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.1, 0.1, 1}}}}});
    f.Material({{"name", "Glass"}, {"alphaMode", "BLEND"}});
    std::vector<int> roots;
    // The groups are written before their parts, so the children's indices are worked out ahead:
    // groups take 0 to 7 and parts start at 8. Part 3 of group 2 is node 8 + 2 * 19 + 3 = 49.
    // Adding a node before or between these loops would break the numbers.
    for (int group = 0; group < 8; ++group) {
        nlohmann::json children = nlohmann::json::array();
        for (int part = 0; part < 19; ++part) {
            const int index = 8 + group * 19 + part;
            children.push_back(index);
        }
        roots.push_back(group);
        f.Node({{"name", "Group" + std::to_string(group)},
                {"children", children},
                {"translation", {0, 1, group}}});
    }
    for (int i = 0; i < 8 * 19; ++i) {
        nlohmann::json node = {{"name", "Node" + std::to_string(i)}, {"translation", {i % 3, 0, i % 5}}};
        // Two nodes in five carry a mesh, 62 of the 152. Their numbers leave 0 or 1 when divided
        // by 5, so i % 60 reaches 24 different meshes, and some are shared: nodes 1 and 61 both
        // use mesh 1. The remaining meshes are in the file without a node.
        if (i % 5 < 2) node["mesh"] = i % 60;
        f.Node(node);
    }
    f.Scene(roots);
    return f;
}

// A road chunk: road, ground and collider meshes, its two ends and two lanes of 13 points.
GltfFixture GeneratedRoadChunk() {
    GltfFixture f;
    for (const char* name : {"Road", "Ground", "Collider"}) {
        // Four corners of a flat strip 8 wide and 60 long, split into two triangles below.
        const int p = f.Vec3({-4, 0, 0, 4, 0, 0, 4, 0, 60, -4, 0, 60});
        f.Mesh(name, {{{"attributes", {{"POSITION", p}}},
                       {"indices", f.Indices(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3})}}});
    }
    // A braced list is evaluated from left to right, so the nodes are added in the order written.
    // The mesh numbers 0, 1 and 2 follow the order of the loop above.
    std::vector<int> roots = {f.Node({{"name", "Road"}, {"mesh", 0}}),
                              f.Node({{"name", "Ground"}, {"mesh", 1}}),
                              f.Node({{"name", "Collider"}, {"mesh", 2}}), f.Node({{"name", "Entry"}}),
                              f.Node({{"name", "Exit"}, {"translation", {0, 0, 60}}})};
    // The children array starts empty because the lanes' indices are not known until those nodes
    // have been added.
    const int lanes = f.Node({{"name", "Lanes"}, {"children", nlohmann::json::array()}});
    roots.push_back(lanes);
    for (int lane = 0; lane < 2; ++lane) {
        const int laneNode =
            f.Node({{"name", "Lane" + std::to_string(lane)}, {"children", nlohmann::json::array()}});
        // The parent is looked up by index each time. A reference kept from before could dangle,
        // since adding nodes can move the array's storage.
        f.json["nodes"][std::size_t(lanes)]["children"].push_back(laneNode);
        for (int point = 0; point < 13; ++point) {
            // Points lie 5 apart, so the 13 of them run from z = 0 to z = 60, where the Exit node
            // is. The lanes sit at x = 1.75 and x = -1.75.
            const int p = f.Node({{"name", "Point" + std::to_string(point)},
                                  {"translation", {lane == 0 ? 1.75 : -1.75, 0, 5 * point}}});
            f.json["nodes"][std::size_t(laneNode)]["children"].push_back(p);
        }
    }
    f.Scene(roots);
    return f;
}

// The largest truck model of the game's resources, or nothing when there are none.
std::optional<std::filesystem::path> LargestTruckModel() {
    const auto folder = Folders::Assets() / "Resources/Models/Trucks";
    std::optional<std::filesystem::path> largest;
    std::error_code error;
    // With the error code overload a folder that cannot be opened yields an empty range instead of
    // an exception, and the result stays empty. Of two files with equal size the first one met is
    // kept.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".glb" &&
            (!largest || entry.file_size() > std::filesystem::file_size(*largest)))
            largest = entry.path();
    return largest;
}

// A temporary assets folder holding the truck model (the game's largest, else the stand-in) and a
// road chunk model with its two templates; the engine's shader catalogue is kept.
struct ModelBenchFolder {
    std::filesystem::path folder;
    std::vector<std::uint8_t> truckBytes;
    std::string truckSource;

    ModelBenchFolder() {
        Debug::SetEnabled(false);
        // Both lookups in the real assets folder have to come before SetAssets below, which points
        // Folders::Assets() at the temporary folder.
        const auto real = LargestTruckModel();
        const auto shaders = Folders::Assets() / "config/shaders.json";
        folder =
            std::filesystem::temp_directory_path() / ("truckgame-model-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Resources/Models/Roads");
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "Resources/Chunks");
        if (std::filesystem::exists(shaders))
            std::filesystem::copy_file(shaders, folder / "config/shaders.json");
        if (real) {
            std::ifstream in(*real, std::ios::binary);
            // Stream buffer iterators copy the raw bytes. Formatted reading would skip those that
            // look like white space.
            truckBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            truckSource = real->filename().string();
        } else {
            truckBytes = GeneratedTruck().Glb();
            truckSource = "generated stand-in";
        }
        // Either source is saved under the same name, so the benchmarks load one fixed path. The
        // label taken from truckSource tells which model a result belongs to.
        GltfFixture::Save(folder / "Resources/Models/Trucks/Largest.glb", truckBytes);
        GeneratedRoadChunk().WriteGlb(folder / "Resources/Models/Roads/Chunk.glb");
        // The steps from here depend on each other: the folder is chosen first, then the asset
        // system, component types and loaders are set up, and the templates come last because
        // writing them loads the chunk model.
        Folders::SetAssets(folder);
        AssetSystem::Install();
        TypeRegistry::Global().Use(RegisterRenderTypes);
        RegisterRenderAssetLoaders();
        WriteRoadTemplates();
    }
    // The one instance is a static local of Folder(), so the files stay until the program ends
    // normally.
    ~ModelBenchFolder() { std::filesystem::remove_all(folder); }

    // "Chunks/ByModel" takes the model in whole; "Chunks/ByHand" is the same tree written out.
    void WriteRoadTemplates() {
        const nlohmann::json byModel = {
            {"name", "Chunk"}, {"children", {{{"$model", "Models/Roads/Chunk"}, {"name", "Chunk"}}}}};
        const Ref<Model> model = Resources::Load<Model>("Models/Roads/Chunk");
        // This is a separate copy of the tree, so the edits below do not reach the loaded model.
        nlohmann::json written = model->Tree();
        // Walks the tree and builds each node's path from the names above it, such as
        // "Lanes/Lane0/Point3". A std::function is used because the lambda has to call itself by
        // name.
        std::function<void(nlohmann::json&, const std::string&)> byPath = [&](nlohmann::json& node,
                                                                              const std::string& path) {
            const std::string here =
                path.empty() ? node["name"].get<std::string>() : path + "/" + node["name"].get<std::string>();
            // A MeshFilter's mesh is replaced by a reference to the model asset plus the path of
            // the node that holds it. The other components are left as the model gave them.
            if (node.contains("components"))
                for (auto& component : node["components"])
                    if (component["type"] == "MeshFilter")
                        component["fields"]["sharedMesh"] = {{"$asset", "Models/Roads/Chunk"},
                                                             {"node", here}};
            if (node.contains("children"))
                for (auto& child : node["children"]) byPath(child, here);
        };
        // The walk starts at the root's children with an empty path, so the root's own name is not
        // part of any path: the road mesh is found under "Road".
        for (auto& child : written["children"]) byPath(child, "");
        // The tree is wrapped in an outer "Chunk" object, as the model reference is in the other
        // template, so both put the model's root at the same depth.
        const nlohmann::json byHand = {{"name", "Chunk"}, {"children", {written}}};
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything loads it.
        std::ofstream(folder / "Resources/Chunks/ByModel.json") << byModel.dump();
        std::ofstream(folder / "Resources/Chunks/ByHand.json") << byHand.dump();
    }
};

ModelBenchFolder& Folder() {
    // Built on the first call. The benchmarks call Folder() ahead of their loops so that writing
    // the files is not timed.
    static ModelBenchFolder folder;
    return folder;
}

// Resources::Load<Model> of the truck (the file read, checked and built into meshes, materials and
// textures) and Instantiate of its node tree; both are undone between runs.
void BM_LoadAndInstantiateTruckModel(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        const Ref<Model> model = Resources::Load<Model>("Models/Trucks/Largest");
        const Ref<GameObject> truck = Instantiate(model);
        benchmark::DoNotOptimize(truck.Get());
        state.PauseTiming();
        // The objects are destroyed and the resources unloaded with the clock stopped. If the
        // model stayed in the cache, later passes would not measure a load.
        Object::DestroyImmediate(truck);
        Resources::UnloadAll();
        state.ResumeTiming();
    }
    state.SetLabel(Folder().truckSource);
}
BENCHMARK(BM_LoadAndInstantiateTruckModel)->Unit(benchmark::kMicrosecond);

// The two halves of the case above: the load alone, and the node tree's instantiation alone.
void BM_LoadTruckModel(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Resources::Load<Model>("Models/Trucks/Largest").Get());
        state.PauseTiming();
        Resources::UnloadAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTruckModel)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTruckModel(benchmark::State& state) {
    Folder();
    // Loaded once before the loop and held there, so the passes time the instantiation alone.
    const Ref<Model> model = Resources::Load<Model>("Models/Trucks/Largest");
    for (auto _ : state) {
        const Ref<GameObject> truck = Instantiate(model);
        benchmark::DoNotOptimize(truck.Get());
        state.PauseTiming();
        Object::DestroyImmediate(truck);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTruckModel)->Unit(benchmark::kMicrosecond);

// The baseline: tinygltf's own parse of the same bytes, and a plain copy of each mesh's positions,
// normals, UVs and indices into Mesh objects.
void BM_TinyGltfParseAndCopyIntoMeshes(benchmark::State& state) {
    Folder();
    const std::vector<std::uint8_t>& bytes = Folder().truckBytes;
    for (auto _ : state) {
        tinygltf::Model model;
        tinygltf::TinyGLTF loader;
        std::string err, warn;
        loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), unsigned(bytes.size()));
        std::vector<Ref<Mesh>> meshes;
        for (const tinygltf::Mesh& source : model.meshes) {
            const Ref<Mesh> mesh = Mesh::Create(source.name);
            std::vector<Vector3> positions, normals;
            std::vector<Vector2> uvs;
            std::vector<std::vector<int>> subMeshes;
            for (const tinygltf::Primitive& primitive : source.primitives) {
                // Appends one attribute of this primitive to the target. The element argument
                // serves for its type's size alone. The bytes are copied in one block, so the
                // source must be tightly packed floats of that same layout. An attribute the
                // primitive does not have leaves the target as it was.
                const auto copy = [&](const char* name, auto& target, auto element) {
                    const auto found = primitive.attributes.find(name);
                    if (found == primitive.attributes.end()) return;
                    const tinygltf::Accessor& accessor = model.accessors[std::size_t(found->second)];
                    const tinygltf::BufferView& view = model.bufferViews[std::size_t(accessor.bufferView)];
                    const unsigned char* data = model.buffers[std::size_t(view.buffer)].data.data() +
                                                view.byteOffset + accessor.byteOffset;
                    const std::size_t start = target.size();
                    target.resize(start + accessor.count);
                    std::memcpy(static_cast<void*>(target.data() + start), data,
                                accessor.count * sizeof(element));
                };
                // Taken before the positions grow, since a primitive's indices count from its own
                // first vertex. In the generated truck the second primitive has base 84, so its
                // index 40 becomes 124.
                const std::size_t base = positions.size();
                copy("POSITION", positions, Vector3());
                copy("NORMAL", normals, Vector3());
                copy("TEXCOORD_0", uvs, Vector2());
                // Normals and UVs are padded with default values up to the number of positions.
                // Otherwise a primitive without them would shift those of the primitives that
                // follow.
                normals.resize(positions.size()), uvs.resize(positions.size());
                // The submesh is added even when the primitive has no indices, so submesh numbers
                // keep matching primitive numbers.
                std::vector<int>& indices = subMeshes.emplace_back();
                if (primitive.indices >= 0) {
                    const tinygltf::Accessor& accessor = model.accessors[std::size_t(primitive.indices)];
                    const tinygltf::BufferView& view = model.bufferViews[std::size_t(accessor.bufferView)];
                    const unsigned char* data = model.buffers[std::size_t(view.buffer)].data.data() +
                                                view.byteOffset + accessor.byteOffset;
                    // Component type 5125 is read as 32-bit values and any other as 16-bit ones,
                    // so 8-bit indices are not handled here.
                    for (std::size_t i = 0; i < accessor.count; ++i)
                        indices.push_back(int(base) +
                                          (accessor.componentType == 5125
                                               ? int(reinterpret_cast<const std::uint32_t*>(data)[i])
                                               : int(reinterpret_cast<const std::uint16_t*>(data)[i])));
                }
            }
            mesh->SetVertices(std::move(positions));
            mesh->SetNormals(std::move(normals));
            mesh->SetUVs(std::move(uvs));
            // The count is set before the triangles, which are then assigned by submesh number,
            // and the vertices they refer to are already in place.
            mesh->SetSubMeshCount(int(subMeshes.size()));
            for (std::size_t s = 0; s < subMeshes.size(); ++s) mesh->SetTriangles(subMeshes[s], int(s));
            meshes.push_back(mesh);
        }
        benchmark::DoNotOptimize(meshes.data());
        state.PauseTiming();
        // Releases this pass's meshes outside the timing, so they do not pile up over the
        // iterations.
        for (const Ref<Mesh>& mesh : meshes) RuntimeAssets::Release(mesh);
        state.ResumeTiming();
    }
    state.SetLabel(Folder().truckSource);
}
BENCHMARK(BM_TinyGltfParseAndCopyIntoMeshes)->Unit(benchmark::kMicrosecond);

// Shared by both chunk benchmarks, so that the template path is the one thing that differs between
// them.
void InstantiateChunks(benchmark::State& state, const char* path) {
    Folder();
    const Ref<Template> chunk = Resources::Load<Template>(path);
    // Loading the model ahead keeps its cost out of the first pass. Both templates refer to it,
    // one as a whole and the other mesh by mesh.
    Resources::Load<Model>("Models/Roads/Chunk");
    std::vector<Ref<GameObject>> made;
    // Room for the whole batch is reserved once, and clear() keeps it, so the timed push_back
    // calls do not reallocate.
    made.reserve(100);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) made.push_back(Instantiate(chunk));
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        for (const Ref<GameObject>& object : made) Object::DestroyImmediate(object);
        made.clear();
        state.ResumeTiming();
    }
}

// 100 copies of a road chunk template whose child is {"$model": "Models/Roads/Chunk"}.
void BM_InstantiateRoadChunkByModel100(benchmark::State& state) {
    InstantiateChunks(state, "Chunks/ByModel");
}
BENCHMARK(BM_InstantiateRoadChunkByModel100)->Unit(benchmark::kMicrosecond);

// The baseline: 100 copies of the same tree written out by hand, each mesh named by its node.
void BM_InstantiateRoadChunkByHand100(benchmark::State& state) {
    InstantiateChunks(state, "Chunks/ByHand");
}
BENCHMARK(BM_InstantiateRoadChunkByHand100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
