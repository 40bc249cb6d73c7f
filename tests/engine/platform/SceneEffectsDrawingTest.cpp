/*
 * Draws small scenes with the engine's own loop and judges them by the pixels read back. A test
 * builds its objects with the helpers, sets up the component it is about, runs Engine::Tick to
 * draw a frame and then reads that frame with At or Lit; a later change shows in no reading until
 * another tick. Both readers work in shares of the window, and expected places come from the view
 * angle and the aspect ratio, so no check depends on a fixed window size. The quality settings and
 * the fixture's camera are shared state, set before the ticks that rely on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/platform/DrawList.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/platform/GlDriver.h"
#include "tests/engine/platform/HiddenWindowFixture.h"

namespace {

// Level of detail, skinning, particles, post-processing and probes drawn by a camera at the
// origin looking along +z (60 degrees of view) at a black background, in a hidden window.
class SceneEffectsDrawing : public HiddenWindowTest {
protected:
    // Each call makes a material of its own, so a test can recolour one square or change its
    // metallic share without touching another. No light enters the result, which is why tests can
    // name exact levels: 0.2 comes back as 51 (0.2 x 255).
    static Ref<Material> Unlit(Color color) {
        const Ref<Material> material = Material::Create(Shader::Register({"Unlit/Color", 2000, {}}));
        material->SetColor("_Color", color);
        return material;
    }

    // A square of side 2 facing the camera, at `position` under `parent` when given.
    static Ref<MeshRenderer> Square(Vector3 position, Color color, Ref<Transform> parent = {}) {
        const Ref<Mesh> mesh = Mesh::Create("square");
        mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        // Seen from the camera both triangles run clockwise: 0, 1, 2 goes bottom left, top left,
        // top right. Reversing the order would turn the computed normals away from the camera.
        mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
        mesh->RecalculateNormals();
        const Ref<GameObject> object = GameObject::Create("Square");
        if (parent) object->transform()->SetParent(parent, false);
        object->transform()->SetPosition(position);
        object->AddComponent<MeshFilter>()->sharedMesh = mesh;
        const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(Unlit(color));
        return renderer;
    }

    // The colour at a share of the window's width and height (from the bottom left).
    static std::vector<int> At(float fx, float fy) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        // A share of 1 lands one past the last pixel, so both indices are clamped: in a window 200
        // wide, 1.0 gives 200 and is held to 199.
        const int x = std::clamp(int(fx * float(w)), 0, w - 1), y = std::clamp(int(fy * float(h)), 0, h - 1);
        // The frame's rows start at the top while y counts from the bottom, so the row is turned
        // over: in a window 100 high, y 0 is read from row 99. Each pixel takes four bytes, and
        // alpha is dropped.
        const std::size_t i = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    // The pixel box of what is not black, as shares of the width and height.
    struct Box {
        // The defaults describe an empty box, with left beyond right. Lit returns them when no
        // pixel is lit, so an empty frame has no width or height.
        float width = 0.0f, height = 0.0f, left = 1.0f, right = 0.0f;
    };
    // Widens the bounds over each lit pixel and turns them into shares. The right side is the far
    // edge of the last lit column: columns 40 to 59 of 100 give left 0.4, right 0.6 and width 0.2.
    // Vertically only the height is kept, so the order of the rows does not matter here.
    static Box Lit() {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        // The bounds start inside out, so the first lit pixel sets all four, and x1 stays at -1
        // when there is none.
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4u;
                // The three channels together must reach 30, so a nearly black pixel such as (0,
                // 20, 0) stays outside the box.
                if (rgba[i] + rgba[i + 1] + rgba[i + 2] < 30) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 < 0) return {};
        return {float(x1 - x0 + 1) / float(w), float(y1 - y0 + 1) / float(h), float(x0) / float(w),
                float(x1 + 1) / float(w)};
    }

    // A system 8 units ahead whose particles leave its centre upwards (or along `direction`).
    static Ref<ParticleSystem> Particles(Vector3 rotation, float speed, float size) {
        const Ref<GameObject> object = GameObject::Create("Particles");
        object->transform()->SetPosition(Vector3(0, 0, 8));
        const Ref<ParticleSystem> system = object->AddComponent<ParticleSystem>();
        // Play is called at the end instead, once the modules and the renderer are set.
        system->main.playOnAwake = false;
        system->main.startSpeed = MinMaxCurve(speed);
        system->main.startSize = MinMaxCurve(size);
        system->main.startColor = MinMaxGradient(Color(0, 1, 0, 1));
        system->main.simulationSpace = ParticleSystemSimulationSpace::World;
        // With emission off, the only particles are those a test asks for through Emit, so a
        // reading can count on exactly one.
        system->emission.enabled = false;
        // With no radius and no angle there is no spread: particles start at the centre and share
        // one direction. Unrotated that is +z, away from the camera; (-90, 0, 0) turns it to +y
        // and (0, 90, 0) to +x.
        system->shape.radius = 0.0f;
        system->shape.angle = 0.0f;
        system->shape.rotation = rotation;
        const Ref<ParticleSystemRenderer> renderer = object->AddComponent<ParticleSystemRenderer>();
        renderer->SetSharedMaterial(
            Material::Create(Shader::Register({"Particles/Standard Unlit", 3000, {}})));
        system->Play();
        return system;
    }

    // World units seen across the whole view height 8 units ahead.
    static float ViewHeightAt8() { return 2.0f * 8.0f * std::tan(30.0f * 3.14159265f / 180.0f); }
};

// A group of size 2 covers 1.732 / d of a 60-degree view at distance d: the red level down to
// half the screen (d 3.46), the green one down to a tenth (d 17.3), nothing beyond.
TEST_F(SceneEffectsDrawing, ALODGroupSwitchesItsLevelsByDistanceAndBias) {
    const Ref<GameObject> group = GameObject::Create("Group");
    // Both levels stand in the same place at the same size, so the centre pixel tells which one is
    // drawn, and black tells that neither is.
    const Ref<MeshRenderer> near = Square({}, Color(1, 0, 0, 1), group->transform());
    const Ref<MeshRenderer> far = Square({}, Color(0, 1, 0, 1), group->transform());
    const Ref<LODGroup> lod = group->AddComponent<LODGroup>();
    lod->size = 2.0f;
    // Each entry gives the smallest share of the view height at which its level still draws, from
    // the most detailed level to the coarsest.
    lod->SetLODs({{0.5f, {Ref<Renderer>(near)}}, {0.1f, {Ref<Renderer>(far)}}});
    struct Case {
        float distance;
        float bias;
        std::vector<int> colour;
        const char* why;
    };
    // The share compared is 1.732 x bias / distance. Distance 3 gives 0.58, above 0.5, so red; 5
    // gives 0.35, so green; 5 with a bias of 2 gives 0.69, red again; 20 gives 0.087, under the
    // last limit of 0.1. The last case also puts the bias back to 1 for the forced check below.
    const Case cases[] = {
        {3.0f, 1.0f, {255, 0, 0}, "close up the detailed level"},
        {5.0f, 1.0f, {0, 255, 0}, "farther the coarse one"},
        {5.0f, 2.0f, {255, 0, 0}, "a bias of 2 keeps the detailed level twice as far"},
        {20.0f, 1.0f, {0, 0, 0}, "smaller than the last level nothing draws"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QualitySettings::Values().lodBias = c.bias;
        group->transform()->SetPosition({0, 0, c.distance});
        Engine::Tick(1.0f / 60.0f);
        EXPECT_EQ(At(0.5f, 0.5f), c.colour);
    }
    // At distance 3 the share alone would choose the red level, so green can only come from the
    // forced index, which counts from 0.
    lod->ForceLOD(1);
    group->transform()->SetPosition({0, 0, 3.0f});
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{0, 255, 0})) << "a forced level draws at any distance";
}

TEST_F(SceneEffectsDrawing, AStretchedParticleIsLongerAlongItsMotionThanWide) {
    const Ref<ParticleSystem> system = Particles(Vector3(-90, 0, 0), 4.0f, 0.5f);  // flying up
    const Ref<ParticleSystemRenderer> renderer = system->GetComponent<ParticleSystemRenderer>();
    // One particle serves both readings: the render mode is switched while it is in flight, so the
    // second frame shows the same particle as a streak.
    system->Emit(1);
    Engine::Tick(1.0f / 60.0f);
    const Box square = Lit();
    // The view is about 9.24 units high at this depth, so 0.5 units make a share of about 0.054,
    // and the 3 units expected further down about 0.325.
    EXPECT_NEAR(square.height, 0.5f / ViewHeightAt8(), 0.01f) << "a billboard is as tall as its size";
    renderer->renderMode = ParticleSystemRenderer::RenderMode::Stretch;
    renderer->lengthScale = 2.0f;
    renderer->velocityScale = 0.5f;  // 0.5 x 2 + 4 x 0.5 = 3 units long
    Engine::Tick(1.0f / 60.0f);
    const Box stretched = Lit();
    EXPECT_NEAR(stretched.height, 3.0f / ViewHeightAt8(), 0.01f);
    EXPECT_NEAR(stretched.width, square.width, 0.005f) << "as wide as its size";
    // The width is a share of the window's width; multiplying by Screen::Width() /
    // Screen::Height() turns it into a share of the height, so the two can be compared. The
    // factors 4 and 1/2 leave 2: the streak must be over twice as long as wide, and at 3 by 0.5
    // units it is six times.
    EXPECT_GT(stretched.height, 4.0f * stretched.width * Screen::Width() / Screen::Height() / 2.0f)
        << "the streak is longer than wide on screen";
}

TEST_F(SceneEffectsDrawing, ATrailedParticleLeavesItsTrailBehindIt) {
    const Ref<ParticleSystem> system = Particles(Vector3(0, 90, 0), 3.0f, 0.3f);  // flying along +x
    system->trails.enabled = true;
    system->trails.lifetime = MinMaxCurve(0.5f);
    // The trail draws with a material of its own, apart from the one Particles gave the renderer
    // for the particle itself.
    system->GetComponent<ParticleSystemRenderer>()->trailMaterial =
        Material::Create(Shader::Register({"Particles/Standard Unlit", 3000, {}}));
    system->Emit(1);
    for (int i = 0; i < 30; ++i) Engine::Tick(1.0f / 60.0f);  // half a second: 1.5 units of trail
    const Box seen = Lit();
    const float unitsAcross = ViewHeightAt8() * float(Screen::Width()) / float(Screen::Height());
    // The flight starts at the window's centre, share 0.5, and covers 3 x 0.5 = 1.5 units. The
    // extra 0.15 is half the particle's size, since Lit reports its right edge and not its middle.
    EXPECT_NEAR(seen.right - 0.5f, (1.5f + 0.15f) / unitsAcross, 0.01f) << "the particle flew 1.5 units";
    // The trail fades out towards its end, so its last stretch is too dark to count here.
    EXPECT_GT(seen.left, 0.5f - 0.2f / unitsAcross);
    EXPECT_LT(seen.left, 0.5f + 0.6f / unitsAcross) << "its trail reaches back towards where it was born";
    // After a full second the particle is 3 units out, and a trail of the last 0.5 seconds begins
    // about 1.5 units from the birthplace. The limit of 1.2 leaves some room; a trail that kept
    // its old places would still reach back near 0 and fail.
    for (int i = 0; i < 30; ++i) Engine::Tick(1.0f / 60.0f);
    EXPECT_GT(Lit().left, 0.5f + 1.2f / unitsAcross) << "a trail keeps only its lifetime's places";
}

// A strip 1 wide and 2 tall standing on its root bone, its top row weighted to a bend bone at
// half height; the animator's clip turns the bend bone by 90 degrees about the view axis. It bends
// alike whether the vertex program blends its bones or, for a skin with more bones than the
// program holds, the CPU deforms it.
TEST_F(SceneEffectsDrawing, ASkinnedQuadBendsWithItsBoneAsTheClipPlays) {
    // The number of bind poses alone picks the path. The geometry, the two real bones and the
    // expected pixels are the same in both passes.
    for (const int bindPoses : {2, DrawList::MaxGpuBones + 1}) {
        SCOPED_TRACE(bindPoses == 2 ? "bones on the GPU" : "deformed on the CPU");
        const Ref<GameObject> object = GameObject::Create("Arm");
        object->transform()->SetPosition({0, -1, 5});
        const Ref<GameObject> root = GameObject::Create("Root", object->transform());
        const Ref<GameObject> bend = GameObject::Create("Bend", root->transform());
        // The bend bone is level with the strip's middle row. With the object at y -1, that puts
        // the joint at the centre of the view.
        bend->transform()->SetLocalPosition({0, 1, 0});
        const Ref<Mesh> mesh = Mesh::Create("arm");
        mesh->SetVertices(
            {{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {-0.5f, 2, 0}, {0.5f, 2, 0}});
        mesh->SetTriangles(std::vector<int>{0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3});
        mesh->RecalculateNormals();
        std::vector<BoneWeight> weights(6);
        // Each vertex follows a single bone at full weight: the lower four bone 0, the top two
        // bone 1. The upper half therefore stretches between the two bones instead of turning as a
        // block.
        for (int v = 0; v < 6; ++v) weights[std::size_t(v)].weight0 = 1.0f;
        weights[4].boneIndex0 = weights[5].boneIndex0 = 1;
        ASSERT_TRUE(mesh->SetBoneWeights(weights));
        // A bind pose takes a vertex from mesh space into its bone's space. The bend bone stands
        // at height 1, so its pose shifts down by 1: the top vertex (0.5, 2) becomes (0.5, 1),
        // turns by 90 degrees to (-1, 0.5) and lands at (-1, 1.5) once the bone's place is added.
        // Entries past index 1 only raise the count; no vertex uses them.
        std::vector<Matrix4x4> binds(std::size_t(bindPoses), Matrix4x4::identity);
        binds[1] = Matrix4x4::Translate({0, -1, 0});
        mesh->SetBindposes(binds);
        const Ref<SkinnedMeshRenderer> skin = object->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        skin->bones = {root->transform(), bend->transform()};
        skin->rootBone = root->transform();
        skin->SetSharedMaterial(Unlit(Color(1, 0, 0, 1)));
        const Ref<AnimationClip> clip = AnimationClip::Create("Bend", 1.0f);
        // The path runs from the animator's object down, so it has to match the names Root and
        // Bend given above.
        clip->curves.push_back(
            {"Root/Bend", {0.0f, 1.0f}, {Quaternion::identity, Quaternion::Euler(0, 0, 90)}, {}});
        const Ref<Animator> animator = object->AddComponent<Animator>();
        animator->AddState("Bend", clip);

        const float high = 5.0f * 2.0f * std::tan(30.0f * 3.14159265f / 180.0f);
        const float wide = high * float(Screen::Width()) / float(Screen::Height());
        // Takes a point in the strip's own units, with y 0 at its foot. The view's centre falls on
        // height 1, hence the y - 1.
        const auto at = [&](float x, float y) { return At(0.5f + x / wide, 0.5f + (y - 1.0f) / high); };
        const std::vector<int> red{255, 0, 0}, black{0, 0, 0};
        Engine::Tick(1.0f / 60.0f);
        EXPECT_EQ(at(0.0f, 1.8f), red) << "straight, the top stands above the bend";
        EXPECT_EQ(at(-0.8f, 1.0f), black);
        EXPECT_EQ(at(0.0f, 0.5f), red);
        animator->Play("Bend");
        // Goes straight to the clip's last key, where the turn reaches its full 90 degrees; a
        // shorter step would leave the top only partly turned.
        animator->Update(1.0f);
        Engine::Tick(1.0f / 60.0f);
        EXPECT_EQ(at(0.0f, 1.8f), black) << "bent, the top has left its place";
        EXPECT_EQ(at(-0.8f, 1.0f), red) << "and lies to the left of the bend";
        EXPECT_EQ(at(0.0f, 0.5f), red) << "the part on the root bone stays";
        // The next pass puts its arm in the same place. Were this bent one left, its red at (-0.8,
        // 1) would spoil the black expected there while the new arm is straight.
        Object::DestroyImmediate(Ref<Object>(object.Get()));
    }
}

// A small square twenty times brighter than white, 8 units ahead; the bloom's glow reaches the
// dark around it, and only while the camera renders post-processing.
TEST_F(SceneEffectsDrawing, BloomSpreadsABrightSpotIntoTheDarkAroundIt) {
    const Ref<MeshRenderer> spot = Square({0, 0, 8}, Color(20, 20, 20, 1));
    // The side of 2 shrinks to 0.1 units, so the spot ends 0.05 from the centre, and the point
    // read 0.3 to the side is dark unless bloom lights it.
    spot->transform()->SetLocalScale({0.05f, 0.05f, 1});
    const Ref<PostProcessVolume> volume =
        GameObject::Create("PostProcess")->AddComponent<PostProcessVolume>();
    volume->bloom.intensity = 2.0f;
    volume->bloom.threshold = 0.9f;
    volume->bloom.scatter = 0.7f;
    const float beside = 0.5f + 0.3f / (ViewHeightAt8() * float(Screen::Width()) / float(Screen::Height()));
    struct Case {
        bool post;
        float intensity;
        bool glows;
        const char* why;
    };
    const Case cases[] = {
        {false, 2.0f, false, "post-processing off: the spot alone"},
        {true, 2.0f, true, "bloom on: the glow spreads beside the spot"},
        {true, 0.0f, false, "no intensity, no glow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        camera->renderPostProcessing = c.post;
        volume->bloom.intensity = c.intensity;
        Engine::Tick(1.0f / 60.0f);
        // A level of 20 is far over what a channel can hold, so the centre reads as full white
        // with or without bloom.
        EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{255, 255, 255}));
        const std::vector<int> side = At(beside, 0.5f);
        if (c.glows) {
            EXPECT_GT(side[0], 10) << "0.3 units beside the 0.1-unit spot";
            EXPECT_EQ(side[0], side[2]) << "the default tint is white";
        } else {
            EXPECT_EQ(side, (std::vector<int>{0, 0, 0}));
        }
    }
    camera->renderPostProcessing = true;
    // Bloom is silenced so that the centre shows the colour adjustments alone; post-processing
    // itself has to stay on for them to apply.
    volume->bloom.intensity = 0.0f;
    volume->colorAdjustments.saturation = -100.0f;
    spot->sharedMaterial()->SetColor("_Color", Color(1, 0, 0, 1));
    Engine::Tick(1.0f / 60.0f);
    const std::vector<int> grey = At(0.5f, 0.5f);
    // Red's share of luminance is 0.2126, and 0.2126 x 255 is about 54, the same in all three
    // channels.
    EXPECT_NEAR(grey[0], 54, 2) << "no saturation leaves red's luminance";
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
}

// A grey mirror 5 units ahead faces the camera; behind the camera stands a red wall it cannot
// see. Once the probe in front of the mirror has captured, the mirror shows the wall by its
// metallic share.
TEST_F(SceneEffectsDrawing, AProbeLetsAMetallicMirrorReflectARedWall) {
    const Ref<MeshRenderer> mirror = Square({0, 0, 5}, Color(0.2f, 0.2f, 0.2f, 1));
    const Ref<Material> look = mirror->sharedMaterial();
    look->SetFloat("_Metallic", 1.0f);
    const Ref<MeshRenderer> wall = Square({0, 0, -5}, Color(1, 0, 0, 1));
    // This makes the wall 40 units a side, so the ray reflected at the mirror's centre meets it
    // with a wide margin.
    wall->transform()->SetLocalScale({20, 20, 1});
    const Ref<GameObject> probeObject = GameObject::Create("Probe");
    probeObject->transform()->SetPosition({0, 0, 4});
    const Ref<ReflectionProbe> probe = probeObject->AddComponent<ReflectionProbe>();
    probe->resolution = 64;
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(At(0.5f, 0.5f), (std::vector<int>{51, 51, 51})) << "nothing to reflect before a capture";
    probe->RenderProbe();
    struct Case {
        float metallic;
        std::vector<int> colour;
        const char* why;
    };
    // The metallic value mixes the mirror's own grey with the captured red. At 0.5 the red channel
    // is (51 + 255) / 2 = 153, and green and blue are (51 + 0) / 2 = 25.5, seen as 26.
    const Case cases[] = {
        {1.0f, {255, 0, 0}, "a full mirror shows the wall"},
        {0.5f, {153, 26, 26}, "half metallic is half its own grey"},
        {0.0f, {51, 51, 51}, "not metallic, no reflection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        look->SetFloat("_Metallic", c.metallic);
        Engine::Tick(1.0f / 60.0f);
        const std::vector<int> seen = At(0.5f, 0.5f);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[std::size_t(k)], c.colour[std::size_t(k)], 2);
    }
    // Several frames were drawn around the one requested capture, so a count of 1 shows that this
    // probe, its mode left at the default, did not capture by itself.
    EXPECT_EQ(probe->RenderCount(), 1);

    // A skinned mirror, its bone standing where the square was: it reflects the wall alike.
    const Ref<Mesh> square = mirror->GetComponent<MeshFilter>()->sharedMesh;
    // The square's mesh is reused with all four vertices bound fully to one bone. As the bind pose
    // is the identity, it is the bone's place that carries them 5 units ahead, while the skinned
    // object is given no position of its own.
    ASSERT_TRUE(square->SetBoneWeights(std::vector<BoneWeight>(4, BoneWeight{0, 0, 0, 0, 1, 0, 0, 0})));
    square->SetBindposes({Matrix4x4::identity});
    const Ref<GameObject> bone = GameObject::Create("Bone");
    bone->transform()->SetPosition({0, 0, 5});
    const Ref<GameObject> skinned = GameObject::Create("SkinnedMirror");
    const Ref<SkinnedMeshRenderer> skin = skinned->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = square;
    skin->bones = {bone->transform()};
    skin->SetSharedMaterial(look);
    // Hidden so that the centre pixel can only come from the skinned mirror. The loop above ended
    // at a metallic value of 0, so that has to go back to 1 as well.
    mirror->SetEnabled(false);
    look->SetFloat("_Metallic", 1.0f);
    Engine::Tick(1.0f / 60.0f);
    const std::vector<int> seen = At(0.5f, 0.5f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(seen[std::size_t(k)], (std::vector<int>{255, 0, 0})[std::size_t(k)], 2)
            << "a skinned mirror";
}

// The same mirror and wall with the probe left to itself: a realtime probe follows the wall's
// colour change on its own, as its refresh mode and the quality settings allow.
TEST_F(SceneEffectsDrawing, RealtimeProbesRefreshByThemselves) {
    const Ref<MeshRenderer> mirror = Square({0, 0, 5}, Color(0.2f, 0.2f, 0.2f, 1));
    mirror->sharedMaterial()->SetFloat("_Metallic", 1.0f);
    const Ref<MeshRenderer> wall = Square({0, 0, -5}, Color(1, 0, 0, 1));
    wall->transform()->SetLocalScale({20, 20, 1});
    const std::vector<int> grey{51, 51, 51}, red{255, 0, 0}, green{0, 255, 0};
    struct Case {
        ReflectionProbeMode mode;
        ReflectionProbeRefreshMode refresh;
        bool realtimeAllowed;
        std::vector<int> first, afterChange;
        const char* why;
    };
    // Each row gives the mirror's colour with the wall red and then, one frame later, with the
    // wall green. Grey means no capture has happened and the mirror shows its own 51; red twice
    // means one capture was kept.
    const Case cases[] = {
        {ReflectionProbeMode::Realtime, ReflectionProbeRefreshMode::EveryFrame, true, red, green,
         "every frame: follows the wall"},
        {ReflectionProbeMode::Realtime, ReflectionProbeRefreshMode::OnAwake, true, red, red,
         "on awake: captured once, when it first draws"},
        {ReflectionProbeMode::Realtime, ReflectionProbeRefreshMode::ViaScripting, true, grey, grey,
         "via scripting: waits to be asked"},
        {ReflectionProbeMode::Baked, ReflectionProbeRefreshMode::EveryFrame, true, grey, grey,
         "a baked probe never captures by itself"},
        {ReflectionProbeMode::Realtime, ReflectionProbeRefreshMode::EveryFrame, false, grey, grey,
         "realtime probes turned off in the quality settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QualitySettings::Values().realtimeReflectionProbes = c.realtimeAllowed;
        // The case before left the wall green, and the first reading needs it red again.
        wall->sharedMaterial()->SetColor("_Color", Color(1, 0, 0, 1));
        const Ref<GameObject> probeObject = GameObject::Create("Probe");
        probeObject->transform()->SetPosition({0, 0, 4});
        const Ref<ReflectionProbe> probe = probeObject->AddComponent<ReflectionProbe>();
        probe->resolution = 64;
        // Both settings must be in place before the first tick, because that is when an on-awake
        // probe takes its one capture.
        probe->mode = c.mode;
        probe->refreshMode = c.refresh;
        Engine::Tick(1.0f / 60.0f);
        const auto near = [](const std::vector<int>& seen, const std::vector<int>& want, const char* when) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(seen[std::size_t(k)], want[std::size_t(k)], 2) << when << ", channel " << k;
        };
        near(At(0.5f, 0.5f), c.first, "first frame");
        wall->sharedMaterial()->SetColor("_Color", Color(0, 1, 0, 1));
        Engine::Tick(1.0f / 60.0f);
        near(At(0.5f, 0.5f), c.afterChange, "after the wall turned green");
        // A probe left behind could still give the mirror a reflection in the later cases that
        // expect grey.
        Object::DestroyImmediate(Ref<Object>(probeObject.Get()));
    }
    // The last case turned realtime probes off in the shared settings, so they are put back on for
    // whatever runs next.
    QualitySettings::Values().realtimeReflectionProbes = true;
}

}  // namespace
