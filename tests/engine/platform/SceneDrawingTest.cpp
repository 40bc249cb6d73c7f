/*
 * Draws small scenes through the whole engine in a hidden window and compares single pixels with
 * colours worked out by hand. MakeMesh or a component set up in the test puts something in view,
 * Engine::Tick draws a frame, and At reads the window back, so a change shows up in At only after
 * another tick. The camera comes from the base fixture, and the expected positions assume that its
 * vertical field of view is 60 degrees. Render settings are shared state that the tests change
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/platform/GlDriver.h"
#include "tests/engine/platform/HiddenWindowFixture.h"

namespace {

// A camera at the origin looking along +z at a black background, in a hidden window.
class SceneDrawingTest : public HiddenWindowTest {
protected:
    // A cube of side 2 (or a square facing the camera when `flat`) at `position`.
    static Ref<MeshRenderer> MakeMesh(Vector3 position, const std::string& shader, Color color, bool flat) {
        // The flat form is the cube's near face by itself. It therefore lies one unit in front of
        // `position`: a square placed at z = 8 is drawn 7 units from the camera.
        const Ref<Mesh> mesh = Mesh::Create("box");
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        // Each face its own four corners, so normals stay flat.
        const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                if (flat && !(axis == 2 && side < 0)) continue;
                // The other two axes follow in cyclic order. For the near face n is -z, u is x and
                // v is y, so its corners run clockwise from the bottom left as the camera sees
                // them.
                const Vector3 n = axes[axis] * side, u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
                // Taken before the corners are added, so the indices of a face start at its own
                // first vertex: a second face uses 4, 5, 6 and 4, 6, 7.
                const int base = int(vertices.size());
                for (Vector3 corner : {n - u - v, n - u + v, n + u + v, n + u - v})
                    vertices.push_back(corner);
                for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + k);
            }
        mesh->SetVertices(vertices);
        mesh->SetTriangles(triangles);
        // Has to come after both the vertices and the triangles, since the normals are worked out
        // from them.
        mesh->RecalculateNormals();
        const Ref<GameObject> object = GameObject::Create("Mesh");
        object->transform()->SetPosition(position);
        object->AddComponent<MeshFilter>()->sharedMesh = mesh;
        const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        const Ref<Material> material = Material::Create(Shader::Register({shader, 2000, {}}));
        material->SetColor("_Color", color);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // Reads the whole window and picks one pixel, with (0, 0) at the bottom left. The rows are
    // stored from the top, hence the flip of y. Fractions must stay below 1, or the index runs
    // past the edge.
    static std::vector<int> At(float fx, float fy) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        const int x = int(fx * float(w)), y = int(fy * float(h));
        const std::size_t i = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

TEST_F(SceneDrawingTest, ALitRedCubeInTheCentre) {
    const Ref<Light> sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;  // along +z, onto the face seen by the camera
    RenderSettings::Values().ambientLight = Color(0.1f, 0.1f, 0.1f, 1);
    // The front face is 7 units away, where the view reaches 7 x tan 30 = 4.04 units above the
    // centre. The cube reaches 1, so it covers about a quarter of the height and leaves the corner
    // sampled below as background.
    MakeMesh(Vector3(0, 0, 8), "Standard", Color(0.5f, 0, 0, 1), false);
    Engine::Tick(1.0f / 60.0f);
    const auto centre = At(0.5f, 0.5f);
    EXPECT_NEAR(centre[0], 140, 3);  // 0.5 x (0.1 ambient + 1 light)
    // The material has no green or blue, so white light and grey ambient cannot add any.
    EXPECT_LT(centre[1], 3);
    EXPECT_EQ(At(0.02f, 0.02f), (std::vector<int>{0, 0, 0}));
    // Turned away from the light only the ambient part is left.
    sun->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    Engine::Tick(1.0f / 60.0f);
    // 0.5 x 0.1 ambient x 255 = 12.75.
    EXPECT_NEAR(At(0.5f, 0.5f)[0], 13, 3);
}

TEST_F(SceneDrawingTest, AnUnlitQuadHasItsExactColourAndFogCoversIt) {
    MakeMesh(Vector3(0, 0, 8), "Unlit/Color", Color(0.2f, 0.6f, 0.4f, 1), true);
    Engine::Tick(1.0f / 60.0f);
    const auto centre = At(0.5f, 0.5f);
    // The material's colour times 255 with no light applied: 0.2 gives 51, 0.6 gives 153 and 0.4
    // gives 102.
    EXPECT_NEAR(centre[0], 51, 1);
    EXPECT_NEAR(centre[1], 153, 1);
    EXPECT_NEAR(centre[2], 102, 1);
    RenderSettings::Values().fog = true;
    RenderSettings::Values().fogMode = FogMode::Linear;
    RenderSettings::Values().fogColor = Color(1, 1, 1, 1);
    RenderSettings::Values().fogStartDistance = 0;
    // The linear factor is (end - distance) / (end - start) = (1 - 7) / 1, which is clamped to 0,
    // so nothing of the square's own colour is left.
    RenderSettings::Values().fogEndDistance = 1;  // fully fogged at 7 units
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{255, 255, 255}));
}

TEST_F(SceneDrawingTest, TheCullingMaskHidesOtherLayers) {
    const Ref<MeshRenderer> renderer = MakeMesh(Vector3(0, 0, 8), "Unlit/Color", Color(1, 1, 1, 1), true);
    // Every bit but that of layer 5 stays set, so the square disappears because of its layer and
    // not because the camera draws nothing.
    camera->cullingMask = ~(1u << 5);
    renderer->gameObject()->SetLayer(5);
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{0, 0, 0}));
}

TEST_F(SceneDrawingTest, RenderersAreVisibleWhileACameraDrawsThem) {
    const Ref<MeshRenderer> renderer = MakeMesh(Vector3(0, 0, 8), "Unlit/Color", Color(1, 1, 1, 1), true);
    Engine::Tick(1.0f / 60.0f);
    EXPECT_TRUE(renderer->isVisible()) << "in front of the camera";
    // `hide` takes the renderer out of view for one reason and `show` brings it back, so that the
    // next case starts from a visible renderer. The lambdas capture nothing, which lets them
    // convert to plain function pointers.
    struct Case {
        const char* why;
        void (*hide)(Ref<MeshRenderer>, Ref<Camera>);
        void (*show)(Ref<MeshRenderer>, Ref<Camera>);
    };
    const Case cases[] = {
        {"beyond the far plane", [](Ref<MeshRenderer>, Ref<Camera> c) { c->farClipPlane = 2.0f; },
         [](Ref<MeshRenderer>, Ref<Camera> c) { c->farClipPlane = 1000.0f; }},
        {"on a layer the camera does not see",
         [](Ref<MeshRenderer> r, Ref<Camera> c) {
             // `show` restores just the layer. The mask stays without bit 5 for the later cases,
             // which still lets layer 0 through.
             r->gameObject()->SetLayer(5);
             c->cullingMask = ~(1u << 5);
         },
         [](Ref<MeshRenderer> r, Ref<Camera>) { r->gameObject()->SetLayer(0); }},
        {"disabled", [](Ref<MeshRenderer> r, Ref<Camera>) { r->SetEnabled(false); },
         [](Ref<MeshRenderer> r, Ref<Camera>) { r->SetEnabled(true); }},
        {"no camera draws", [](Ref<MeshRenderer>, Ref<Camera> c) { c->SetEnabled(false); },
         [](Ref<MeshRenderer>, Ref<Camera> c) { c->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.hide(renderer, camera);
        // A frame has to pass after each change, because visibility follows from what the cameras
        // drew.
        Engine::Tick(1.0f / 60.0f);
        EXPECT_FALSE(renderer->isVisible());
        c.show(renderer, camera);
        Engine::Tick(1.0f / 60.0f);
        EXPECT_TRUE(renderer->isVisible());
    }
}

TEST_F(SceneDrawingTest, ARendererWithoutAShaderDrawsMagentaAndLogsOnce) {
    const Ref<MeshRenderer> renderer = MakeMesh(Vector3(0, 0, 8), "Unlit/Color", Color(1, 1, 1, 1), true);
    // The material stays in place and loses just its shader, so this covers a missing shader and
    // not a missing material.
    renderer->sharedMaterial()->SetShader(Ref<Shader>());
    int errors = 0;
    const int listener = Debug::AddListener([&](const std::string&, const std::string&, LogType type) {
        if (type == LogType::Error) ++errors;
    });
    Engine::Tick(1.0f / 60.0f);
    // The second frame shows that the error is not logged again while the shader is still missing.
    Engine::Tick(1.0f / 60.0f);
    Debug::RemoveListener(listener);
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{255, 0, 255}));
    EXPECT_EQ(errors, 1);
}

TEST_F(SceneDrawingTest, ASkyboxClearDrawsTheSkyGradientByViewDirection) {
    RenderSettingsState& settings = RenderSettings::Values();
    // The sky, equator and ground colours differ in their channels, so a wrong pick shows at once.
    // The blue tint set below is different again from the yellow sky colour it replaces.
    settings.ambientSkyColor = Color(1, 1, 0, 1);
    settings.ambientEquatorColor = Color(1, 0, 0, 1);
    settings.ambientGroundColor = Color(0, 1, 0, 1);
    camera->clearFlags = CameraClearFlags::Skybox;
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{255, 255, 0})) << "without a skybox material: the sky colour";

    const Ref<Material> skybox = Material::Create(Shader::Register({"Skybox/Procedural", 1000, {}}));
    // Half blue times an exposure of 2 gives full blue, the 255 expected when looking straight up.
    skybox->SetColor("_SkyTint", Color(0, 0, 0.5f, 1));
    skybox->SetFloat("_Exposure", 2.0f);
    settings.skybox = skybox;
    struct Case {
        float pitch;
        std::vector<int> centre;
        int tolerance;
        const char* why;
    };
    // Level, the sampled pixel lies up to half a pixel off the horizon, where the gradient is
    // steepest: how far off depends on the window's size, so that case allows more.
    const Case cases[] = {
        {-90.0f, {0, 0, 255}, 3, "straight up: the tint times the exposure"},
        {90.0f, {0, 255, 0}, 3, "straight down: the ground colour"},
        {0.0f, {255, 0, 0}, 12, "level: the equator colour"},
    };
    // A negative pitch turns the camera up and a positive one turns it down. A frame is drawn
    // after each turn, as At would otherwise read the previous direction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        camera->transform()->SetRotation(Quaternion::Euler(c.pitch, 0, 0));
        Engine::Tick(1.0f / 60.0f);
        const std::vector<int> got = At(0.5f, 0.5f);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[std::size_t(k)], c.centre[std::size_t(k)], c.tolerance) << k;
    }
    camera->transform()->SetRotation(Quaternion::Euler(0, 0, 0));
    Engine::Tick(1.0f / 60.0f);
    // The equator colour is pure red, so blue can come only from the tint above the horizon and
    // green only from the ground below it.
    EXPECT_GT(At(0.5f, 0.9f)[2], At(0.5f, 0.5f)[2]) << "above the horizon turns towards the sky";
    EXPECT_GT(At(0.5f, 0.1f)[1], At(0.5f, 0.5f)[1]) << "below it towards the ground";
}

TEST_F(SceneDrawingTest, ASkyboxDrawsTheSunTheMoonAndTheCloudDeck) {
    RenderSettingsState& settings = RenderSettings::Values();
    settings.ambientSkyColor = Color(0, 0, 0.4f, 1);
    settings.ambientEquatorColor = Color(0.2f, 0.2f, 0.2f, 1);
    settings.ambientGroundColor = Color(0, 0, 0, 1);
    camera->clearFlags = CameraClearFlags::Skybox;
    const Ref<Material> skybox = Material::Create(Shader::Register({"Skybox/Procedural", 1000, {}}));
    skybox->SetColor("_SkyTint", Color(0, 0, 0.4f, 1));
    skybox->SetColor("_HorizonColor", Color(0.1f, 0.1f, 0.3f, 1));
    settings.skybox = skybox;
    // Turns the camera, draws a frame and returns the colour in the middle of the window, which is
    // the sky in exactly that direction.
    const auto look = [&](float pitch, float yaw) {
        camera->transform()->SetRotation(Quaternion::Euler(pitch, yaw, 0));
        Engine::Tick(1.0f / 60.0f);
        return At(0.5f, 0.5f);
    };
    // 0.3 x 255 = 76.5. The equator's blue would give 0.2 x 255 = 51, which is outside the
    // tolerance, so this proves that the material's own colour is used.
    EXPECT_NEAR(look(0, 0)[2], 77, 12) << "the horizon colour of the material";

    const Vector3 sun = Vector3(0, 0.5f, 1).Normalized();
    skybox->SetVector("_SunDirection", Vector4(sun.x, sun.y, sun.z, 0));
    skybox->SetFloat("_SunSize", 0.05f);
    // The direction normalises to about (0, 0.447, 0.894), whose arcsine is 26.6 degrees. The sign
    // is turned because looking up is a negative pitch, and the factor converts radians to
    // degrees.
    const float sunPitch = -std::asin(sun.y) * 57.29578f;
    // The tint has no red and the horizon colour has 0.1, about 26 of 255, so a red this high must
    // come from the disc. A quarter turn away the same height gives the plain sky.
    EXPECT_GT(look(sunPitch, 0)[0], 240) << "the sun's disc";
    EXPECT_LT(look(sunPitch, 90)[0], 60) << "away from the sun";

    // The moon goes where the sun was, so the sun is switched off first; otherwise its disc would
    // pass the moon's check.
    skybox->SetFloat("_SunSize", 0.0f);
    skybox->SetVector("_MoonDirection", Vector4(sun.x, sun.y, sun.z, 0));
    skybox->SetFloat("_MoonBrightness", 2.0f);
    EXPECT_GT(look(sunPitch, 0)[0], 100) << "the moon's disc";
    skybox->SetFloat("_MoonBrightness", 0.0f);

    // Green is absent from the sky tint, so the green seen straight up measures the clouds alone.
    skybox->SetColor("_CloudColor", Color(0, 1, 0, 1));
    skybox->SetFloat("_CloudCoverage", 1.0f);
    EXPECT_GT(look(-90, 0)[1], 240) << "full cover overhead";
    skybox->SetFloat("_CloudCoverage", 0.0f);
    EXPECT_LT(look(-90, 0)[1], 10) << "a clear sky";
}

TEST_F(SceneDrawingTest, LinesAndTrailsDrawAsStripsInTheirColours) {
    // White leaves the line's and the trail's own colours unchanged when it is multiplied with
    // them.
    const Ref<Material> white = Material::Create(Shader::Register({"Unlit/Color", 2000, {}}));
    white->SetColor("_Color", Color(1, 1, 1, 1));
    const Ref<LineRenderer> line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({Vector3(-2, 0, 8), Vector3(2, 0, 8)});
    line->startWidth = line->endWidth = 0.4f;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 1);
    line->SetSharedMaterial(white);
    Engine::Tick(1.0f / 60.0f);
    // At 8 units the view reaches 8 x tan 30 = 4.62 units up, and that times the aspect sideways.
    // The sample at 0.15 is thus at x = -3.23 x aspect, and it meets a line starting at -2 only in
    // a window with an aspect below about 0.62. A wider window would need samples closer to the
    // middle.
    const std::vector<int> left = At(0.15f, 0.5f), middle = At(0.5f, 0.5f), right = At(0.85f, 0.5f);
    EXPECT_GT(left[0], 180) << "red near its start";
    EXPECT_LT(left[2], 80);
    EXPECT_GT(right[2], 180) << "blue near its end";
    EXPECT_NEAR(middle[0], 128, 8) << "blended half way";
    EXPECT_NEAR(middle[2], 128, 8);
    // 0.1 of the height above the centre is about 0.92 units, well past the line's half width of
    // 0.2.
    EXPECT_EQ(At(0.5f, 0.6f), (std::vector<int>{0, 0, 0})) << "no wider than its width";

    // Removed at once rather than at the end of a frame, so the line is missing from the next
    // picture.
    Object::DestroyImmediate(line->gameObject());
    const Ref<GameObject> mover = GameObject::Create("Mover");
    // Placed before the trail is added, so the trail does not begin at the object's first
    // position.
    mover->transform()->SetPosition(Vector3(-1, -2, 8));
    const Ref<TrailRenderer> trail = mover->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 0.5f;
    trail->time = 0.5f;
    trail->SetSharedMaterial(white);
    // Moves from x = -1 to 1 in steps of 0.2. The eleven frames last about 0.18 s, less than the
    // trail's 0.5 s, so its oldest part is still there when the middle is sampled.
    for (int i = 0; i <= 10; ++i) {
        mover->transform()->SetPosition(Vector3(-1.0f + 0.2f * float(i), -2, 8));
        Engine::Tick(1.0f / 60.0f);
    }
    // The view is 2 x 8 x tan 30 = 9.24 units high at this depth, so 2 units down is 0.217 of the
    // height and the sample lies at about 0.283.
    const float below = 0.5f - 2.0f / (2.0f * 8.0f * std::tan(30.0f * 3.14159265f / 180.0f));
    EXPECT_EQ(At(0.5f, below), (std::vector<int>{255, 255, 255})) << "the trail lies along the path";
    trail->emitting = false;
    // Sixty frames make one second, twice the trail's time, and with `emitting` off no new points
    // replace those that expire.
    for (int i = 0; i < 60; ++i) Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(At(0.5f, below), (std::vector<int>{0, 0, 0})) << "and is gone after its time";
}

TEST_F(SceneDrawingTest, ParticlesDrawAsBillboardsWhereTheyFly) {
    const Ref<GameObject> object = GameObject::Create("Sparks");
    object->transform()->SetPosition(Vector3(0, 0, 8));
    const Ref<ParticleSystem> system = object->AddComponent<ParticleSystem>();
    // With neither an automatic start nor emission over time, the one particle is the one that
    // Emit adds below.
    system->main.playOnAwake = false;
    system->main.startSpeed = MinMaxCurve(2.0f);
    system->main.startSize = MinMaxCurve(1.0f);
    system->main.startColor = MinMaxGradient(Color(0, 1, 0, 1));
    system->main.simulationSpace = ParticleSystemSimulationSpace::World;
    system->emission.enabled = false;
    system->shape.shapeType = ParticleSystemShapeType::Cone;
    // No radius and no angle: the particle starts exactly at the object and flies straight along
    // the cone's axis, so its path can be computed.
    system->shape.radius = 0.0f;
    system->shape.angle = 0.0f;
    system->shape.rotation = Vector3(-90, 0, 0);  // the cone's axis turned from +z to up
    const Ref<ParticleSystemRenderer> renderer = object->AddComponent<ParticleSystemRenderer>();
    const Ref<Material> material = Material::Create(Shader::Register({"Particles/Standard Unlit", 3000, {}}));
    renderer->SetSharedMaterial(material);
    system->Play();
    system->Emit(1);
    Engine::Tick(1.0f / 60.0f);
    // In one frame it can have risen by 2 / 60 = 0.03 units at most, and a square of side 1 still
    // covers the centre.
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{0, 255, 0})) << "a green square where it was born";
    system->Simulate(1.0f);
    std::vector<ParticleSystem::Particle> particles;
    system->GetParticles(particles);
    ASSERT_EQ(particles.size(), 1u);
    // One frame and one simulated second at speed 2 make 2 / 60 + 2 = 2.033 units.
    EXPECT_NEAR(particles[0].position.y, 2.0f + 2.0f / 60.0f, 0.01f) << "it flew up at its start speed";
    object->transform()->SetPosition(Vector3(3, 0, 8));
    Engine::Tick(1.0f / 60.0f);
    // The mirror image of the trail's sample: 2 units up at a depth of 8 is about 0.717 of the
    // height. The particle is a few hundredths of a unit higher than that, well within its half
    // size of 0.5.
    const float up = 0.5f + 2.0f / (2.0f * 8.0f * std::tan(30.0f * 3.14159265f / 180.0f));
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{0, 0, 0})) << "gone from where it was born";
    EXPECT_EQ(At(0.5f, up), (std::vector<int>{0, 255, 0}))
        << "drawn where it flew; world space ignores the move";
}

}  // namespace
