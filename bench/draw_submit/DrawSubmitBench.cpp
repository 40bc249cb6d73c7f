// Budget: building the draw list of 2,000 mesh renderers (finding them, culling by layer,
// resolving materials and property blocks, sorting) costs under 250 ns a renderer, and building
// the quads of a 500-element canvas under 400 ns an element. CPU only: these machines have no GPU.
// PlainLoop is the baseline in the same run: the least any drawing of the same renderers does
// (read each one's matrix and colour). The canvas and submit cases need a display (run under
// xvfb-run); without one they are skipped with a message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/platform/CanvasDrawer.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/FontAtlas.h"
#include "engine/platform/Gl.h"
#include "engine/platform/QuadBatch.h"
#include "engine/platform/SceneDrawer.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr int Renderers = 2000;
constexpr int Elements = 500;

// A road-like scene: 2,000 renderers over 8 meshes and 16 shared materials, one in ten with a
// property block, spread in front of one camera.
Ref<Camera> MakeScene() {
    Engine::Reset();
    const Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
    const Ref<Shader> lit = Shader::Register({"Bench/Lit", 2000, {}});
    const Ref<Shader> glass = Shader::Register({"Bench/Glass", 3000, {}});
    std::vector<Ref<Mesh>> meshes;
    for (int m = 0; m < 8; ++m) {
        const Ref<Mesh> mesh = Mesh::Create("Mesh" + std::to_string(m));
        mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
        mesh->RecalculateNormals();
        meshes.push_back(mesh);
    }
    std::vector<Ref<Material>> materials;
    for (int m = 0; m < 16; ++m) {
        const Ref<Material> material = Material::Create(m % 4 == 3 ? glass : lit);
        material->SetColor("_Color", Color(float(m) / 16.0f, 0.5f, 0.5f, 1.0f));
        materials.push_back(material);
    }
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(1, 0, 0, 1));
    for (int i = 0; i < Renderers; ++i) {
        const Ref<GameObject> object = GameObject::Create("Piece");
        object->transform()->SetPosition(
            Vector3(float(i % 40) - 20.0f, float(i / 40 % 10), 10.0f + float(i / 400)));
        object->AddComponent<MeshFilter>()->sharedMesh = meshes[std::size_t(i % 8)];
        const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(materials[std::size_t(i % 16)]);
        if (i % 10 == 0) renderer->SetPropertyBlock(block);
    }
    return camera;
}

void DrawListBuild(benchmark::State& state) {
    const Ref<Camera> camera = MakeScene();
    DrawList list;
    DrawList::Scene scene;
    for (auto _ : state) {
        scene.Gather();
        list.Build(*camera, scene);
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["ns_per_renderer"] = benchmark::Counter(
        double(state.iterations()) * Renderers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Reset();
}
BENCHMARK(DrawListBuild)->Unit(benchmark::kMicrosecond);

void PlainLoop(benchmark::State& state) {
    MakeScene();
    const auto renderers = FindObjectsOfType<MeshRenderer>();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Ref<MeshRenderer>& r : renderers) {
            const Matrix4x4 model = r->transform()->localToWorldMatrix();
            sum += model.m[12] + r->sharedMaterial()->color().r;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_renderer"] = benchmark::Counter(
        double(state.iterations()) * Renderers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Reset();
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

// A hidden window for the cases that need GL; false when there is no display.
bool OpenWindow(benchmark::State& state) {
    DesktopBackend::Options options;
    options.hidden = true;
    options.sound = false;
    if (DesktopBackend::Start(options)) return true;
    state.SkipWithError("no display with OpenGL 3.3: run under xvfb-run");
    return false;
}

// 500 elements: 300 plain images, 100 sliced sprites, 50 radial fills, 50 texts.
void MakeCanvas() {
    const Ref<GameObject> root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    const Ref<Texture2D> texture = Texture2D::Create(8, 8);
    texture->Apply();
    const Ref<Sprite> sprite = Sprite::Create(texture, Rect(0, 0, 8, 8));
    sprite->SetBorder(Vector4(2, 2, 2, 2));
    for (int i = 0; i < Elements; ++i) {
        const Ref<GameObject> object = GameObject::Create("Element", root->transform());
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(0, 0));
        rect->SetAnchoredPosition(Vector2(float(i % 20) * 25.0f + 12.0f, float(i / 20) * 20.0f + 10.0f));
        rect->SetSizeDelta(Vector2(24, 18));
        if (i % 10 == 9) {
            const Ref<Text> text = object->AddComponent<Text>();
            text->fontSize = 12;
            text->SetText("Fuel 42%");
            continue;
        }
        const Ref<Image> image = object->AddComponent<Image>();
        if (i % 10 >= 6) {
            image->sprite = sprite;
            image->type = Image::Type::Sliced;
        } else if (i % 10 == 5) {
            image->type = Image::Type::Filled;
            image->SetFillAmount(0.6f);
        }
    }
}

void CanvasBuild(benchmark::State& state) {
    Engine::Reset();
    if (!OpenWindow(state)) return;
    MakeCanvas();
    {
        QuadBatch batch;
        TextureCache textures;
        const auto font = FontAtlas::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        for (auto _ : state) {
            CanvasDrawer(batch, textures, font.get()).Build();
            benchmark::DoNotOptimize(batch.QuadCount());
            batch.Flush(0, 0);  // empties the batch without drawing
        }
    }
    state.counters["ns_per_element"] = benchmark::Counter(
        double(state.iterations()) * Elements, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DesktopBackend::Stop();
    Engine::Reset();
}
BENCHMARK(CanvasBuild)->Unit(benchmark::kMicrosecond);

// Draws the open window's scene once (uploading its meshes), then times drawing it again, the
// driver's own work (Mesa's software renderer here) waited for outside the timing; `beforeFrame`
// changes the scene first. Reports `counter` per `perFrame` objects, then closes the window.
void TimedSubmits(benchmark::State& state, const char* counter, int perFrame,
                  const std::function<void(int)>& beforeFrame = {}) {
    {
        SceneDrawer drawer;
        TextureCache textures;
        drawer.Draw(320, 640, textures);
        glFinish();
        int frame = 0;
        for (auto _ : state) {
            if (beforeFrame) beforeFrame(++frame);
            drawer.Draw(320, 640, textures);
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    state.counters[counter] = benchmark::Counter(double(state.iterations()) * perFrame,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DesktopBackend::Stop();
    Engine::Reset();
}

// Building and issuing the GL commands of the scene's 2,000 renderers; the driver's own work
// (here Mesa's software renderer) is waited for outside the timing.
void SceneSubmit(benchmark::State& state) {
    MakeScene();
    if (!OpenWindow(state)) return;
    TimedSubmits(state, "ns_per_renderer", Renderers);
}
BENCHMARK(SceneSubmit)->Unit(benchmark::kMicrosecond);

// Budget: 200 skinned meshes (a 120-vertex arm on two bones each, the bones moving every frame)
// cost at most twice what 200 static meshes of the same shape do, both in building the draw list
// and in submitting to GL. The window's drawer blends the bones in its vertex program, so the list
// only gathers bone matrices and the meshes are uploaded once. Arg 0 is the static baseline, arg 1
// the skinned case as the drawer builds it, arg 2 the CPU fallback (the skins deformed and
// uploaded anew each frame), in the same run.
constexpr int Characters = 200;

std::vector<Ref<Transform>> MakeCharacters(bool skinned) {
    Engine::Reset();
    GameObject::Create("Camera")->AddComponent<Camera>();
    const Ref<Material> material = Material::Create(Shader::Register({"Bench/Lit", 2000, {}}));
    // A strip of 60 rows, 2 wide, 1 unit high: the upper half on the bend bone.
    const Ref<Mesh> mesh = Mesh::Create("Arm");
    std::vector<Vector3> vertices;
    std::vector<BoneWeight> weights;
    std::vector<int> triangles;
    for (int row = 0; row < 60; ++row)
        for (int side = 0; side < 2; ++side) {
            const float y = float(row) / 59.0f;
            vertices.push_back({float(side) * 0.2f - 0.1f, y, 0.0f});
            BoneWeight w;
            w.boneIndex0 = 0, w.boneIndex1 = 1, w.weight1 = std::clamp(y * 2.0f - 0.5f, 0.0f, 1.0f);
            w.weight0 = 1.0f - w.weight1;
            weights.push_back(w);
            if (row > 0 && side == 1)
                for (int k : {-3, -1, 0, -3, 0, -2}) triangles.push_back(int(vertices.size()) + k);
        }
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    mesh->SetBoneWeights(weights);
    mesh->SetBindposes({Matrix4x4::identity, Matrix4x4::Translate({0, -0.5f, 0})});
    std::vector<Ref<Transform>> bends;
    for (int i = 0; i < Characters; ++i) {
        const Ref<GameObject> object = GameObject::Create("Character");
        object->transform()->SetPosition(Vector3(float(i % 20) - 10.0f, float(i / 20) - 5.0f, 15.0f));
        const Ref<GameObject> root = GameObject::Create("Root", object->transform());
        const Ref<GameObject> bend = GameObject::Create("Bend", root->transform());
        bend->transform()->SetLocalPosition({0, 0.5f, 0});
        bends.push_back(bend->transform());
        if (skinned) {
            const Ref<SkinnedMeshRenderer> renderer = object->AddComponent<SkinnedMeshRenderer>();
            renderer->sharedMesh = mesh;
            renderer->bones = {root->transform(), bend->transform()};
            renderer->SetSharedMaterial(material);
        } else {
            object->AddComponent<MeshFilter>()->sharedMesh = mesh;
            object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        }
    }
    return bends;
}

// The bones move each frame, so every skin is deformed anew.
void Wave(const std::vector<Ref<Transform>>& bends, int frame) {
    for (std::size_t i = 0; i < bends.size(); ++i)
        bends[i]->SetLocalRotation(Quaternion::Euler(0, 0, float((frame + int(i)) % 90)));
}

const char* CharactersLabel(std::int64_t arg) {
    return arg == 0 ? "static" : arg == 1 ? "skinned" : "skinned on the CPU";
}

void CharactersDrawList(benchmark::State& state) {
    const auto bends = MakeCharacters(state.range(0) != 0);
    const Ref<Camera> camera = FindObjectOfType<Camera>();
    DrawList list;
    DrawList::Scene scene;
    scene.gpuSkinning = state.range(0) != 2;
    int frame = 0;
    for (auto _ : state) {
        Wave(bends, ++frame);
        scene.Gather();
        list.Build(*camera, scene);
        benchmark::DoNotOptimize(list.items().data());
    }
    state.SetLabel(CharactersLabel(state.range(0)));
    state.counters["ns_per_mesh"] = benchmark::Counter(
        double(state.iterations()) * Characters, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Reset();
}
BENCHMARK(CharactersDrawList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void CharactersSubmit(benchmark::State& state) {
    const auto bends = MakeCharacters(state.range(0) == 1);
    if (!OpenWindow(state)) return;
    state.SetLabel(CharactersLabel(state.range(0)));
    TimedSubmits(state, "ns_per_mesh", Characters, [&](int frame) { Wave(bends, frame); });
}
BENCHMARK(CharactersSubmit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr int LitMeshes = 500;
constexpr int PointLights = 8;

// 500 lit cubes on a 25 x 20 grid under a camera looking down at them; with `lights`, 8 point
// lights of range 6 spread over the grid and the sun casting shadows.
Ref<Camera> MakeLitScene(bool lights) {
    Engine::Reset();
    const Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->transform()->SetPositionAndRotation(Vector3(0, 30, -20), Quaternion::Euler(50, 0, 0));
    const Ref<Light> sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->transform()->SetRotation(Quaternion::Euler(50, 30, 0));
    sun->shadows = lights ? LightShadows::Hard : LightShadows::None;
    QualitySettings::Values().pixelLightCount = PointLights;
    QualitySettings::Pipeline().shadowDistance = 70.0f;
    QualitySettings::Pipeline().mainLightShadowmapResolution = 1024;
    if (lights)
        for (int i = 0; i < PointLights; ++i) {
            const Ref<Light> light = GameObject::Create("Lamp")->AddComponent<Light>();
            light->type = LightType::Point;
            light->range = 6.0f;
            light->transform()->SetPosition(
                Vector3(float(i % 4) * 10.0f - 15.0f, 2.0f, float(i / 4) * 10.0f - 5.0f));
        }
    const Ref<Mesh> cube = Mesh::Create("Cube");
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.4f, 0.4f}) {
            const Vector3 n = axes[axis] * side, u = axes[(axis + 1) % 3] * 0.4f,
                          v = axes[(axis + 2) % 3] * 0.4f;
            const int base = int(vertices.size());
            for (Vector3 corner : {n - u - v, n - u + v, n + u + v, n + u - v}) vertices.push_back(corner);
            for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + k);
        }
    cube->SetVertices(vertices);
    cube->SetTriangles(triangles);
    cube->RecalculateNormals();
    const Ref<Material> material = Material::Create(Shader::Register({"Bench/Lit", 2000, {}}));
    for (int i = 0; i < LitMeshes; ++i) {
        const Ref<GameObject> object = GameObject::Create("Box");
        object->transform()->SetPosition(Vector3(float(i % 25) - 12.0f, 0.5f, float(i / 25) - 10.0f));
        object->AddComponent<MeshFilter>()->sharedMesh = cube;
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    return camera;
}

void LitSubmit(benchmark::State& state) {
    MakeLitScene(state.range(0) != 0);
    if (!OpenWindow(state)) return;
    TimedSubmits(state, "ns_per_mesh", LitMeshes);
}
BENCHMARK(LitSubmit)->Arg(0)->Arg(1)->ArgNames({"lights_and_shadows"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
