/*
 * Checks lights, shadows, projectors and shader values by drawing small scenes in a hidden window
 * and reading single pixels back. The fixture puts a white ground under a camera that looks
 * straight down, and the helpers add meshes, lights and textures to it. A test changes the scene,
 * ticks the engine so that a frame is drawn with the change, and then samples world points with
 * At. Expected colours are worked out from the light's angle and strength, with a small tolerance
 * for rounding. One test needs no window: it checks which lights are picked for a sphere.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/SceneLights.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/platform/GlDriver.h"
#include "tests/engine/platform/HiddenWindowFixture.h"

namespace {

using Rgb = std::vector<int>;

// A camera 10 units above a white 20 x 20 ground looking straight down, in a hidden window; no
// ambient light unless a test sets it.
class LightingDrawingTest : public HiddenWindowTest {
protected:
    void SetUp() override {
        HiddenWindowTest::SetUp();
        // GTEST_SKIP returns only from the base SetUp, and the camera has not been created then,
        // so going on would use an empty reference.
        if (IsSkipped()) return;
        // Turned 90 degrees about x, the camera looks along -y with +z towards the top of the
        // picture and +x to the right.
        camera->transform()->SetPositionAndRotation(Vector3(0, 10, 0), Quaternion::Euler(90, 0, 0));
        RenderSettings::Values().ambientLight = Color(0, 0, 0, 1);
        ground = Ground();
    }

    // The triangles run clockwise seen from above, where the camera is, and the normals point up,
    // so light from above reaches the surface at full strength when it falls straight down.
    static Ref<MeshRenderer> Ground() {
        const Ref<Mesh> mesh = Mesh::Create("ground");
        mesh->SetVertices({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}});
        mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
        mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
        return Place(mesh, Vector3(0, 0, 0), "Standard", Color(1, 1, 1, 1));
    }
    // A cube of side 2 with flat faces.
    static Ref<Mesh> Cube() {
        // Each face has four vertices of its own, 24 in all, because corners shared between faces
        // could hold only one normal and the faces would not be lit flat.
        const Ref<Mesh> mesh = Mesh::Create("cube");
        std::vector<Vector3> vertices, normals;
        std::vector<int> triangles;
        const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                // The two other axes span the face: for axis 1 and side -1, n is (0, -1, 0), u is
                // (0, 0, 1) and v is (1, 0, 0), which gives the face at the bottom.
                const Vector3 n = axes[axis] * side, u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
                const int base = int(vertices.size());
                for (Vector3 corner : {n - u - v, n - u + v, n + u + v, n + u - v}) {
                    vertices.push_back(corner);
                    normals.push_back(n);
                }
                // Two triangles share the face's diagonal; the third face starts at vertex 8, so
                // its indices are 8, 9, 10 and 8, 10, 11.
                for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + k);
            }
        mesh->SetVertices(vertices);
        mesh->SetNormals(normals);
        mesh->SetTriangles(triangles);
        return mesh;
    }
    static Ref<MeshRenderer> Place(Ref<Mesh> mesh, Vector3 at, const std::string& shader, Color color) {
        const Ref<GameObject> object = GameObject::Create("Mesh");
        object->transform()->SetPosition(at);
        object->AddComponent<MeshFilter>()->sharedMesh = mesh;
        const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        // Every call makes a new material, so a test can colour one mesh without changing another
        // that uses the same shader.
        const Ref<Material> material = Material::Create(Shader::Register({shader, 2000, {}}));
        material->SetColor("_Color", color);
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    // Range, spot angle and shadow settings keep their defaults here; a test that depends on one
    // sets it on the returned light.
    static Ref<Light> MakeLight(LightType type, Vector3 at, Quaternion rotation, Color color,
                                float intensity) {
        const Ref<Light> light = GameObject::Create("Light")->AddComponent<Light>();
        light->type = type;
        light->transform()->SetPositionAndRotation(at, rotation);
        light->color = color;
        light->intensity = intensity;
        return light;
    }
    // One pixel for each colour, in a single row. Point filtering keeps the colours from blending
    // where two stripes meet, so a sample gives one of them exactly.
    static Ref<Texture2D> Stripes(const std::vector<Color>& colors) {
        const Ref<Texture2D> texture = Texture2D::Create(int(colors.size()), 1);
        for (std::size_t i = 0; i < colors.size(); ++i) texture->SetPixel(int(i), 0, colors[i]);
        texture->Apply();
        texture->filterMode = FilterMode::Point;
        return texture;
    }
    // The pixel where the world point shows, from a frame drawn now.
    Rgb At(Vector3 world) const {
        // Uses the camera as it stands now, and does not tick the engine, so a test ticks after a
        // change before it samples.
        const Vector3 v = camera->WorldToViewportPoint(world);
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        const int x = int(v.x * float(w)), y = int(v.y * float(h));
        // No drawn pixel has a negative channel, so a point outside the window cannot pass for a
        // colour, and the buffer is not read out of bounds.
        if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
        // Viewport y counts from the bottom but the rows come from the top, hence the flip: with h
        // = 100, y = 25 is read from row 74.
        const std::size_t i = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    Ref<MeshRenderer> ground;
};

// The size check guards the indexing below. It ends only this helper, so the calling test goes on
// to its next check. The caller's text is added to each failure to tell which sample went wrong.
void ExpectNear(const Rgb& got, const Rgb& want, int tolerance, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(got.size(), 3u);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[std::size_t(c)], want[std::size_t(c)], tolerance) << "channel " << c;
}

}  // namespace

TEST_F(LightingDrawingTest, ASpotLightsItsConeOnTheGroundAndNothingOutside) {
    // 5 units up, 30 degrees wide: the cone meets the ground in a circle of radius 1.34.
    const Ref<Light> spot =
        MakeLight(LightType::Spot, Vector3(0, 5, 0), Quaternion::Euler(90, 0, 0), Color(1, 0.5f, 0, 1), 1.0f);
    // Well beyond the 5 units to the ground, so only the cone's angle limits the lit circle in the
    // first checks.
    spot->range = 20.0f;
    spot->spotAngle = 30.0f;
    Engine::Tick(1.0f / 60.0f);
    const Rgb centre = At(Vector3(0, 0, 0));
    EXPECT_GT(centre[0], 200) << "the cone's centre is lit in the light's colour";
    // The light's green is half its red and the ground is white, so the ratio must survive in the
    // pixel: red 240 would need green within 4 of 120.
    EXPECT_NEAR(centre[1], centre[0] / 2, 4);
    EXPECT_EQ(centre[2], 0);
    // Two units from the centre is outside the radius of 1.34, and without ambient light the
    // ground there must be exactly black.
    ExpectNear(At(Vector3(2, 0, 0)), {0, 0, 0}, 0, "beside the cone");
    ExpectNear(At(Vector3(0, 0, -2)), {0, 0, 0}, 0, "beside the cone, towards the bottom");
    // A wider cone reaches the same point.
    spot->spotAngle = 100.0f;
    // Half of 100 degrees is 50, and 5 * tan(50) is about 5.96, so the circle now takes in z = 3,
    // which lies 31 degrees off the axis.
    Engine::Tick(1.0f / 60.0f);
    EXPECT_GT(At(Vector3(0, 0, 3))[0], 20);
    // Out of range nothing is lit.
    spot->range = 4.0f;
    // The ground straight below is 5 units away, just past the range of 4, so even the centre goes
    // dark.
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(Vector3(0, 0, 0)), {0, 0, 0}, 0, "out of range");
}

TEST_F(LightingDrawingTest, PointLightsFadeWithDistanceAndAddUp) {
    const Ref<Light> red =
        MakeLight(LightType::Point, Vector3(0, 1, -4), Quaternion::identity, Color(1, 0, 0, 1), 2.0f);
    // One unit up with a range of 3, the light reaches sqrt(9 - 1) = 2.83 along the ground, from z
    // = -4 to about z = -1.17.
    red->range = 3.0f;
    const Ref<Light> blue =
        MakeLight(LightType::Point, Vector3(0, 1, 4), Quaternion::identity, Color(0, 0, 1, 1), 2.0f);
    blue->range = 3.0f;
    Engine::Tick(1.0f / 60.0f);
    // The second point is sqrt(1 + 1.5 * 1.5) = 1.8 from the light, against 1 for the point
    // straight below it, so it is in range but dimmer.
    const Rgb underRed = At(Vector3(0, 0, -4)), nearRed = At(Vector3(0, 0, -2.5f));
    EXPECT_GT(underRed[0], 150);
    EXPECT_EQ(underRed[2], 0);
    EXPECT_LT(nearRed[0], underRed[0]) << "fades towards its range";
    EXPECT_GT(At(Vector3(0, 0, 4))[2], 150);
    // The origin is sqrt(1 + 16) = 4.12 from both lights, beyond the range of 3.
    ExpectNear(At(Vector3(0, 0, 0)), {0, 0, 0}, 0, "between them, out of both ranges");
    // The quality settings' pixel light count keeps only the nearest light of the ground.
    QualitySettings::Values().pixelLightCount = 0;
    Engine::Tick(1.0f / 60.0f);
    // With a count of zero even the point right under the red light stays black, since there is no
    // ambient light to show it.
    ExpectNear(At(Vector3(0, 0, -4)), {0, 0, 0}, 0, "no pixel lights");
}

// Works on the light components alone, without a window, so it also runs where the drawing tests
// skip. It resets the engine itself because no fixture does it: lights left by another test would
// shift the indices.
TEST(SceneLights, PicksTheNearestLightsThatReachTheSphere) {
    Engine::Reset();
    struct Spec {
        LightType type;
        Vector3 at;
        Quaternion rotation;
        float range;
        std::uint32_t mask;
    };
    // The numbers in the notes are positions in the gathered list, and the cases expect those.
    // Distances from the origin are 2, 6, 30, 1, 5 and 5. An unturned spot shines along +z, so the
    // one at z = -5 faces the origin and the one turned by 180 degrees faces away.
    const Spec specs[] = {
        {LightType::Point, Vector3(0, 2, 0), Quaternion::identity, 5, ~0u},           // 0: near
        {LightType::Point, Vector3(0, 6, 0), Quaternion::identity, 10, ~0u},          // 1: farther
        {LightType::Point, Vector3(0, 30, 0), Quaternion::identity, 10, ~0u},         // 2: out of range
        {LightType::Point, Vector3(1, 0, 0), Quaternion::identity, 5, ~(1u << 4)},    // 3: masks layer 4
        {LightType::Spot, Vector3(0, 0, -5), Quaternion::identity, 20, ~0u},          // 4: aims at it
        {LightType::Spot, Vector3(0, 0, -5), Quaternion::Euler(0, 180, 0), 20, ~0u},  // 5: aims away
    };
    for (const Spec& s : specs) {
        const Ref<Light> light = GameObject::Create("L")->AddComponent<Light>();
        light->type = s.type;
        light->transform()->SetPositionAndRotation(s.at, s.rotation);
        light->range = s.range;
        light->cullingMask = s.mask;
    }
    SceneLights lights;
    lights.Gather();
    // Gathering takes in all six, even those that reach nothing here; range, aim, mask and limit
    // are applied later, for each sphere. An assertion, because the indices below mean nothing
    // with another count.
    ASSERT_EQ(lights.sources().size(), 6u);
    struct Case {
        int layer, limit;
        std::vector<int> want;
        const char* why;
    };
    const Case cases[] = {
        {0, 8, {3, 0, 4, 1}, "all that reach it, nearest first"},
        {4, 8, {0, 4, 1}, "the light whose mask leaves out the layer is skipped"},
        {0, 2, {3, 0}, "the limit keeps the nearest"},
        {0, 0, {}, "no pixel lights"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The order counts as well as the choice: lights 3, 0, 4 and 1 are 1, 2, 5 and 6 away. A
        // limit of 2 cuts that list after light 0.
        EXPECT_EQ(lights.For(Vector3(0, 0, 0), 0.5f, c.layer, c.limit), c.want);
    }
    Engine::Reset();
}

TEST_F(LightingDrawingTest, TheSunCastsACubesShadowAsItsRenderersAllow) {
    RenderSettings::Values().ambientLight = Color(0.1f, 0.1f, 0.1f, 1);
    // Down and towards +z at 60 degrees: the shadow of the cube (bottom 0.5, top 2.5 above the
    // ground) falls on z from -0.7 to 2.4; at (0, 0, 2) only the shadow shows from above.
    const Ref<Light> sun = MakeLight(LightType::Directional, Vector3(0, 0, 0), Quaternion::Euler(60, 0, 0),
                                     Color(1, 1, 1, 1), 0.5f);
    const Ref<MeshRenderer> cube = Place(Cube(), Vector3(0, 1.5f, 0), "Standard", Color(1, 0, 0, 1));
    // The sun falls on the ground at 60 degrees, so it gives 0.5 * sin(60) = 0.433. Times 255,
    // 0.533 is 136, 0.1 is 26, and with half of the sun blocked 0.1 + 0.217 is 81.
    constexpr int Lit = 136, Dark = 26, Half = 81;  // 0.1 + 0.433 of the sun, 0.1, half way
    struct Case {
        LightShadows shadows;
        ShadowCastingMode cast;
        bool receives;
        float strength;
        float distance;
        int atShadow;
        bool cubeSeen;
        const char* why;
    };
    // The first row is the plain case and each later row changes one setting from it. All the
    // settings are written again for every row, so nothing carries over from one row to the next.
    const Case cases[] = {
        {LightShadows::Hard, ShadowCastingMode::On, true, 1.0f, 50.0f, Dark, true, "a shadow under the cube"},
        {LightShadows::Hard, ShadowCastingMode::On, true, 0.5f, 50.0f, Half, true, "the day's strength"},
        {LightShadows::None, ShadowCastingMode::On, true, 1.0f, 50.0f, Lit, true, "a light without shadows"},
        {LightShadows::Hard, ShadowCastingMode::Off, true, 1.0f, 50.0f, Lit, true, "a shadows-off renderer"},
        {LightShadows::Hard, ShadowCastingMode::On, false, 1.0f, 50.0f, Lit, true, "ground not receiving"},
        {LightShadows::Hard, ShadowCastingMode::On, true, 1.0f, 0.0f, Lit, true, "no shadow distance"},
        {LightShadows::Hard, ShadowCastingMode::ShadowsOnly, true, 1.0f, 50.0f, Dark, false,
         "a shadows-only copy draws nothing but its shadow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        sun->shadows = c.shadows;
        sun->shadowStrength = c.strength;
        cube->shadowCastingMode = c.cast;
        ground->receiveShadows = c.receives;
        QualitySettings::Pipeline().shadowDistance = c.distance;
        Engine::Tick(1.0f / 60.0f);
        // The top edge of the cube at z = 1 and height 2.5 hides the ground from the camera only
        // up to z = 1.33, so z = 2 is in plain view.
        const Rgb shadow = At(Vector3(0, 0, 2));
        ExpectNear(shadow, {c.atShadow, c.atShadow, c.atShadow}, 3, "in the shadow's place");
        ExpectNear(At(Vector3(0, 0, -3)), {Lit, Lit, Lit}, 3, "open ground");
        // The sun has no sideways part, so the shadow is as wide as the cube, x from -1 to 1, and
        // 2.2 lies clear of it.
        ExpectNear(At(Vector3(2.2f, 0, 2)), {Lit, Lit, Lit}, 3, "beside the shadow");
        // This point is on the camera's axis, so its pixel shows the cube's top when the cube is
        // drawn and the ground at the origin when it is not.
        const Rgb top = At(Vector3(0, 2.5f, 0));
        if (c.cubeSeen) {
            EXPECT_GT(top[0], 100);
            EXPECT_EQ(top[1], 0) << "the red cube's top";
        } else {
            // Only equality is asked for, because the ground there lies in the cube's shadow; red
            // and green match on grey at whatever brightness.
            EXPECT_EQ(top[0], top[1]) << "grey ground where the cube would be";
        }
    }
    // However many cascades share the map, the shadow falls in the same place.
    sun->shadows = LightShadows::Hard;
    // The last row left the cube drawing only its shadow, so the settings of the plain case are
    // put back before the cascade count varies.
    sun->shadowStrength = 1.0f;
    cube->shadowCastingMode = ShadowCastingMode::On;
    ground->receiveShadows = true;
    QualitySettings::Pipeline().shadowDistance = 50.0f;
    for (const int cascades : {2, 3, 4}) {
        SCOPED_TRACE(std::to_string(cascades) + " cascades");
        QualitySettings::Pipeline().shadowCascadeCount = cascades;
        Engine::Tick(1.0f / 60.0f);
        ExpectNear(At(Vector3(0, 0, 2)), {Dark, Dark, Dark}, 3, "in the shadow's place");
        ExpectNear(At(Vector3(0, 0, -3)), {Lit, Lit, Lit}, 3, "open ground");
        ExpectNear(At(Vector3(2.2f, 0, 2)), {Lit, Lit, Lit}, 3, "beside the shadow");
    }
}

// A red strip 4 long and 1 wide lying 2 above the ground along x, its inner half on a root bone and
// its outer end on a bend bone at the middle; turning the bend bone by 90 degrees about the vertical
// swings the outer half round towards +z. The sun (as above) throws each part's shadow 1.155
// towards +z. The shadow follows the bend, whether the bones blend in the vertex programs or, for
// a skin with more bones than they hold, the CPU deforms it; and the renderer's shadowCastingMode
// counts as for a mesh renderer.
TEST_F(LightingDrawingTest, ASkinnedStripCastsTheShadowOfItsBentPose) {
    RenderSettings::Values().ambientLight = Color(0.1f, 0.1f, 0.1f, 1);
    const Ref<Light> sun = MakeLight(LightType::Directional, Vector3(0, 0, 0), Quaternion::Euler(60, 0, 0),
                                     Color(1, 1, 1, 1), 0.5f);
    sun->shadows = LightShadows::Hard;
    sun->shadowStrength = 1.0f;
    ground->receiveShadows = true;
    QualitySettings::Pipeline().shadowDistance = 50.0f;
    constexpr int Lit = 136, Dark = 26;
    // A point at height 2 throws its shadow 2 / tan(60) = 1.155 towards +z. The first two samples
    // therefore belong to strip points at z = 0.145, inside its half width of 0.5, and the third
    // to z = 1.745 on the bent half. The camera sees all three past the strip.
    const Vector3 underRoot(-1.2f, 0, 1.3f), underStraightEnd(1.2f, 0, 1.3f), underBentEnd(0, 0, 2.9f);
    // The number of bind poses decides the path, not the number of bones in use: one more than
    // MaxGpuBones forces the CPU path while the strip keeps its two bones. Both passes expect the
    // same pixels.
    for (const int bindPoses : {2, DrawList::MaxGpuBones + 1}) {
        SCOPED_TRACE(bindPoses == 2 ? "bones on the GPU" : "deformed on the CPU");
        const Ref<GameObject> object = GameObject::Create("Strip");
        object->transform()->SetPosition({0, 2, 0});
        const Ref<GameObject> root = GameObject::Create("Root", object->transform());
        // No position is set, so the bend bone sits at the root's origin, which is the middle of
        // the strip.
        const Ref<GameObject> bend = GameObject::Create("Bend", root->transform());
        const Ref<Mesh> mesh = Mesh::Create("strip");
        mesh->SetVertices(
            {{-2, 0, -0.5f}, {-2, 0, 0.5f}, {0, 0, -0.5f}, {0, 0, 0.5f}, {2, 0, -0.5f}, {2, 0, 0.5f}});
        mesh->SetNormals(std::vector<Vector3>(6, Vector3(0, 1, 0)));
        mesh->SetTriangles(std::vector<int>{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4});
        std::vector<BoneWeight> weights(6);
        for (BoneWeight& w : weights) w.weight0 = 1.0f;
        // The other four vertices keep index 0, the root bone. The outer half is the quad between
        // vertices 2 and 3 on the root and 4 and 5 on the bend, so it stretches with the turn.
        weights[4].boneIndex0 = weights[5].boneIndex0 = 1;
        ASSERT_TRUE(mesh->SetBoneWeights(weights));
        // Identity poses fit because both bones start at the object's origin without rotation. The
        // poses beyond the second are not named by any weight and only raise the count.
        mesh->SetBindposes(std::vector<Matrix4x4>(std::size_t(bindPoses), Matrix4x4::identity));
        const Ref<SkinnedMeshRenderer> skin = object->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        skin->bones = {root->transform(), bend->transform()};
        skin->rootBone = root->transform();
        const Ref<Material> material = Material::Create(Shader::Register({"Standard", 2000, {}}));
        material->SetColor("_Color", Color(1, 0, 0, 1));
        skin->SetSharedMaterial(material);

        // The straight pose comes first to show that the third sample is lit before the bend, so
        // its later darkness must come from the turn.
        Engine::Tick(1.0f / 60.0f);
        ExpectNear(At(underRoot), {Dark, Dark, Dark}, 3, "under the root half");
        ExpectNear(At(underStraightEnd), {Dark, Dark, Dark}, 3, "under the straight outer half");
        ExpectNear(At(underBentEnd), {Lit, Lit, Lit}, 3, "where the bent half would throw its shadow");
        // Minus 90 degrees about y takes +x to +z: the end at x = 2 moves to z = 2, and its shadow
        // to about z = 3.155.
        bend->transform()->SetLocalRotation(Quaternion::Euler(0, -90, 0));
        Engine::Tick(1.0f / 60.0f);
        ExpectNear(At(underRoot), {Dark, Dark, Dark}, 3, "bent, still under the root half");
        ExpectNear(At(underStraightEnd), {Lit, Lit, Lit}, 3, "bent, the outer half's old shadow is gone");
        ExpectNear(At(underBentEnd), {Dark, Dark, Dark}, 3, "bent, its shadow follows the outer half");
        // The strip is pure red and the ground grey, so a clear lead of red over green tells the
        // two apart.
        EXPECT_GT(At(Vector3(-1.2f, 2, 0))[0], At(Vector3(-1.2f, 2, 0))[1] + 50) << "the red strip shows";

        skin->shadowCastingMode = ShadowCastingMode::Off;
        Engine::Tick(1.0f / 60.0f);
        ExpectNear(At(underRoot), {Lit, Lit, Lit}, 3, "a shadows-off skin casts nothing");
        skin->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
        Engine::Tick(1.0f / 60.0f);
        ExpectNear(At(underBentEnd), {Dark, Dark, Dark}, 3, "a shadows-only skin casts its shadow");
        // With the strip gone, the line of sight through this point meets the ground at x = -1.5,
        // z = 0, where red and green are equal.
        const Rgb top = At(Vector3(-1.2f, 2, 0));
        EXPECT_EQ(top[0], top[1]) << "and is not drawn: grey ground where the strip would be";
        // Without this the strip's bent shadow would stay for the next pass and darken the third
        // sample, which must be lit at first.
        Object::DestroyImmediate(Ref<Object>(object.Get()));
    }
}

TEST_F(LightingDrawingTest, AProjectorLightsOrLaysItsTextureOnTheGround) {
    // There is no light in this test, so the plain ground is 0.5 * 255, about 128, in each
    // channel.
    RenderSettings::Values().ambientLight = Color(0.5f, 0.5f, 0.5f, 1);
    const Ref<Projector> projector = GameObject::Create("Projector")->AddComponent<Projector>();
    projector->transform()->SetPositionAndRotation(Vector3(0, 5, 0), Quaternion::Euler(90, 0, 0));
    projector->orthographic = true;
    // Half the height of the projected square, so it covers z from -1 to 1. The far plane at 10
    // lies beyond the ground, which is 5 below.
    projector->orthographicSize = 1.0f;
    projector->farClipPlane = 10.0f;
    const Ref<Texture2D> stripes = Stripes({Color(1, 0, 0, 1), Color(0, 0, 1, 1)});
    struct Case {
        std::string shader;
        std::uint32_t ignoreLayers;
        Rgb left, right, outside;
        const char* why;
    };
    // The light shader adds the stripe: red on 128 gives (255, 128, 128), with red stopping at
    // 255. The multiply shader scales by it: red leaves (128, 0, 0). The ignored layer must look
    // like ground without a projector.
    const Case cases[] = {
        {"Projector/Light", 0, {255, 128, 128}, {128, 128, 255}, {128, 128, 128}, "added as light"},
        {"Projector/Multiply", 0, {128, 0, 0}, {0, 0, 128}, {128, 128, 128}, "laid as a decal"},
        {"Projector/Light", 1u << 3, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}, "an ignored layer"},
    };
    // The first two rows ignore no layer, so they still project on layer 3; only the mask 1 << 3
    // of the last row leaves the ground out.
    ground->gameObject()->SetLayer(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        projector->material = Material::Create(Shader::Register({c.shader, 2000, {}}));
        projector->material->SetTexture("_MainTex", stripes);
        projector->ignoreLayers = c.ignoreLayers;
        Engine::Tick(1.0f / 60.0f);
        // Each sample is in the middle of its stripe, away from the border at x = 0.
        ExpectNear(At(Vector3(-0.5f, 0, 0)), c.left, 3, "left half of the frustum");
        ExpectNear(At(Vector3(0.5f, 0, 0)), c.right, 3, "right half of the frustum");
        ExpectNear(At(Vector3(0, 0, 3)), c.outside, 3, "outside the frustum");
    }
}

// Compares two frames of the ground for each case, one before and one after a single value
// changes. It asks only that a channel moves the expected way by more than 10, so shading can be
// tuned without new expected colours.
TEST_F(LightingDrawingTest, TheGameShadersValuesChangeThePicture) {
    RenderSettings::Values().ambientLight = Color(0.5f, 0.5f, 0.5f, 1);
    // Sky and ground get different colours so that a change in what a surface reflects can show in
    // the blue channel.
    RenderSettings::Values().ambientSkyColor = Color(0, 0, 1, 1);
    RenderSettings::Values().ambientGroundColor = Color(0, 1, 0, 1);
    using Step = std::function<void(Material&, MeshRenderer&)>;
    // For cases whose material needs no setting up beyond the common grey.
    const Step nothing = [](Material&, MeshRenderer&) {};
    struct Case {
        std::string shader;
        Step prepare, change;
        int channel, direction;  // which channel must go up (+1) or down (-1)
        const char* why;
        // A case that names no point samples the ground straight below the camera.
        Vector3 where = Vector3(0, 0, 0);
    };
    // Between them the rows set values through all three routes: on the material, in a renderer's
    // property block and as a global. The dust rows first darken the paint to 0.2, which leaves
    // dust room to brighten it.
    const Case cases[] = {
        {"Orvex/Light", nothing, [](Material& m, MeshRenderer&) { m.SetFloat("LowBeamIntensity", 2.0f); }, 0,
         +1, "a lamp's intensity on its material"},
        {"Orvex/Light", nothing,
         [](Material&, MeshRenderer& r) {
             MaterialPropertyBlock block;
             block.SetFloat("_Intensity", 2.0f);
             r.SetPropertyBlock(block);
         },
         0, +1, "an intensity in a property block"},
        {"Orvex/Light", nothing, [](Material&, MeshRenderer&) { Shader::SetGlobalInt("_BarLights", 1); }, 0,
         +1, "the bar lights"},
        {"Orvex/Truck", nothing, [](Material&, MeshRenderer&) { Shader::SetGlobalFloat("_Dirtiness", 1.0f); },
         2, -1, "mud"},
        {"Orvex/Truck", [](Material& m, MeshRenderer&) { m.SetColor("_Color", Color(0.2f, 0.2f, 0.2f, 1)); },
         [](Material&, MeshRenderer&) { Shader::SetGlobalFloat("_Dustiness", 1.5f); }, 0, +1,
         "dust on dark paint"},
        {"Orvex/Trailer", nothing,
         [](Material&, MeshRenderer&) { Shader::SetGlobalFloat("_TrailerDirtiness", 1.0f); }, 2, -1,
         "the trailer's published mud"},
        {"Orvex/Trailer",
         [](Material& m, MeshRenderer&) { m.SetColor("_Color", Color(0.2f, 0.2f, 0.2f, 1)); },
         [](Material&, MeshRenderer&) { Shader::SetGlobalFloat("_TrailerDustiness", 1.5f); }, 0, +1,
         "the trailer's published dust"},
        {"Orvex/RoadWet", nothing, [](Material& m, MeshRenderer&) { m.SetFloat("_Wetness", 1.0f); }, 0, -1,
         "a wet road"},
        {"Orvex/RoadDry", nothing,
         [](Material&, MeshRenderer&) { Shader::SetGlobalFloat("_RainIntensity", 1.0f); }, 0, -1,
         "rain on the road"},
        {"Orvex/Truck", [](Material& m, MeshRenderer&) { m.SetFloat("_Metallic", 1.0f); },
         [](Material&, MeshRenderer&) {
             // Sampled at z = 3 because at the origin the view is straight down and its mirror
             // image straight up, and a turn about the vertical leaves that direction as it was.
             Shader::SetGlobalMatrix("_Rotation", Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)));
         },
         2, +1, "the global rotation about the vertical turns a metallic paint's reflection",
         Vector3(0, 0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ref<Material> material = Material::Create(Shader::Register({c.shader, 2000, {}}));
        material->SetColor("_Color", Color(0.6f, 0.6f, 0.6f, 1));
        ground->SetSharedMaterial(material);
        // An empty block clears the intensity that an earlier case put on the renderer; a new
        // material alone would not, since blocks belong to the renderer.
        ground->SetPropertyBlock(MaterialPropertyBlock());
        c.prepare(*material, *ground);
        Engine::Tick(1.0f / 60.0f);
        // Taken after prepare and a tick, so the difference measured below comes from change
        // alone.
        const Rgb before = At(c.where);
        c.change(*material, *ground);
        Engine::Tick(1.0f / 60.0f);
        const Rgb after = At(c.where);
        const int ch = c.channel;
        // Multiplying by the direction lets one check serve both ways: a fall from 150 to 120 with
        // -1 gives 30, while a rise gives a negative number and fails.
        EXPECT_GT((after[std::size_t(ch)] - before[std::size_t(ch)]) * c.direction, 10)
            << "channel " << ch << " from " << before[std::size_t(ch)] << " to " << after[std::size_t(ch)];
        // Globals outlive the material, so they are put back here; mud left at 1 would already be
        // in the next case's first frame.
        for (const char* name :
             {"_Dirtiness", "_Dustiness", "_RainIntensity", "_TrailerDirtiness", "_TrailerDustiness"})
            Shader::SetGlobalFloat(name, 0.0f);
        Shader::SetGlobalInt("_BarLights", 0);
        Shader::SetGlobalMatrix("_Rotation", Matrix4x4::identity);
    }
}
