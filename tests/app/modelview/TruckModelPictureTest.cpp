#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/assets/GltfReader.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/platform/GlDriver.h"

namespace {

// The game's own truck model seen square from its side by an orthographic camera at ground level,
// standing on a green slab whose top is the ground (y = 0): the picture shows whether the wheels
// stand on the ground, float above it or sink into it, and whether the paint reaches the body.
class TruckModelPicture : public ::testing::Test {
protected:
    void SetUp() override {
        KeepGlDriverMapped();
        Engine::Reset();
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        DesktopBackend::Options options;
        options.hidden = true;
        options.sound = false;
        if (!DesktopBackend::Start(options)) GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
        TypeRegistry::Global().Use(RegisterRenderTypes);
        RegisterRenderAssetLoaders();
    }
    void TearDown() override {
        DesktopBackend::Stop();
        Engine::Reset();
        Screen::Reset();
    }

    static Ref<Material> Flat(Color color) {
        Ref<Shader> shader = Shader::Find("Unlit/Color");
        if (!shader) shader = Shader::Register({"Unlit/Color", 2000, {}});
        const Ref<Material> material = Material::Create(shader, "Flat");
        material->SetColor("_Color", color);
        return material;
    }

    // A box from y = -2 up to y = 0, far wider and deeper than the truck.
    static void AddGroundSlab() {
        const Ref<Mesh> mesh = Mesh::Create("Slab");
        std::vector<Vector3> corners;
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 1 ? 10.0f : -10.0f, i & 2 ? 0.0f : -2.0f, i & 4 ? 20.0f : -20.0f);
        mesh->SetVertices(corners);
        const int triangles[] = {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1,
                                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        mesh->SetTriangles(triangles);
        const Ref<GameObject> slab = GameObject::Create("Ground");
        slab->AddComponent<MeshFilter>()->sharedMesh = mesh;
        slab->AddComponent<MeshRenderer>()->SetSharedMaterial(Flat(Color(0, 0.6f, 0, 1)));
    }

    static void AddSun() {
        const Ref<GameObject> sun = GameObject::Create("Sun");
        sun->transform()->SetRotation(Quaternion::Euler(40, -60, 0));
        const Ref<Light> light = sun->AddComponent<Light>();
        light->type = LightType::Directional;
        light->intensity = 1.0f;
    }

    // Looks along -x at the truck's side; screen right is world +z.
    static Ref<Camera> AddSideCamera() {
        const Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.2f, 0.4f, 0.9f, 1);
        camera->orthographic = true;
        camera->orthographicSize = 3.0f;
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 100.0f;
        camera->transform()->SetPositionAndRotation(Vector3(30, 1.5f, 0), Quaternion::Euler(0, -90, 0));
        return camera;
    }
};

struct Picture {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    Color At(int x, int y) const {
        const unsigned char* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1);
    }
    bool IsSky(int x, int y) const {
        const Color c = At(x, y);
        return c.b > 0.7f && c.r < 0.35f;
    }
    bool IsGround(int x, int y) const {
        const Color c = At(x, y);
        return c.g > 0.45f && c.r < 0.1f && c.b < 0.1f;
    }
    bool IsPaint(int x, int y) const {
        const Color c = At(x, y);
        return c.r > 0.3f && c.g < 0.12f && c.b < 0.12f;
    }
};

TEST_F(TruckModelPicture, TheWheelsStandOnTheGroundAndThePaintShowsOnTheBody) {
    const auto file =
        std::filesystem::path(TRUCKGAME_SOURCE_DIR) / "assets/Resources/Models/Trucks/RtLegend.glb";
    auto data = GltfReader::ReadFile(file);
    ASSERT_TRUE(data) << data.Error();
    const Ref<Model> model = RuntimeAssets::Keep(
        Model::FromData(std::move(data).Value(), "Models/Trucks/RtLegend", file.string()));
    const Ref<GameObject> truck = Instantiate(model);
    ASSERT_TRUE(truck);
    // The paint rule colours the body's material; here a plain red stands for the chosen paint.
    for (const Ref<Material>& material : model->materials())
        if (material && material->name() == "Body") material->SetColor("_Color", Color(0.9f, 0, 0, 1));
    AddGroundSlab();
    AddSun();
    const Ref<Camera> camera = AddSideCamera();
    Engine::Tick(0.02f);

    Picture picture;
    ASSERT_TRUE(DesktopBackend::ReadFrame(picture.rgba, picture.width, picture.height));
    const auto row = [&](float worldY, float worldZ) {
        const Vector3 v = camera->WorldToViewportPoint(Vector3(0, worldY, worldZ));
        return int(std::lround((1.0f - v.y) * float(picture.height)));
    };
    const auto column = [&](float worldZ) {
        return int(std::lround(camera->WorldToViewportPoint(Vector3(0, 0, worldZ)).x * float(picture.width)));
    };
    const int groundRow = row(0, 0);
    ASSERT_GT(groundRow, 0);
    ASSERT_LT(groundRow, picture.height - 2);

    for (const char* axle : {"Wheels/Axle0/Left", "Wheels/Axle1/Left", "Wheels/Axle2/Left"}) {
        SCOPED_TRACE(axle);
        const Ref<Transform> wheel = truck->transform()->Find(axle);
        ASSERT_TRUE(wheel);
        const Vector3 hub = wheel->position();
        const int x = column(hub.z);
        ASSERT_GT(x, 0);
        ASSERT_LT(x, picture.width);
        // Straight below the hub the tyre reaches down to the ground line: no sky shows between
        // them (a floating truck), and the wheel is not cut short by the ground (a sunk one). The
        // tyre is a polygon, so its flat bottom may leave a pixel's sliver of sky.
        int lowestWheelRow = -1;
        for (int y = row(hub.y, hub.z); y < groundRow + 3 && y < picture.height; ++y) {
            if (picture.IsGround(x, y)) break;
            if (picture.IsSky(x, y)) {
                EXPECT_GE(y, groundRow - 2) << "sky between the hub and the ground at row " << y;
                continue;
            }
            lowestWheelRow = y;
        }
        EXPECT_NEAR(lowestWheelRow, groundRow - 1, 2) << "the tyre's lowest pixel sits on the ground line";
        EXPECT_TRUE(picture.IsGround(x, groundRow + 2)) << "the ground slab under the wheel";
    }

    // The painted cabin shows above the front wheels.
    const Ref<Transform> front = truck->transform()->Find("Wheels/Axle0/Left");
    int paint = 0;
    const int x0 = column(front->position().z);
    for (int y = row(3.0f, 0); y < row(1.2f, 0); ++y)
        for (int x = x0 - 20; x <= x0 + 20; ++x)
            if (x >= 0 && x < picture.width && picture.IsPaint(x, y)) ++paint;
    EXPECT_GT(paint, 100) << "the body's paint colour";
}

}  // namespace
