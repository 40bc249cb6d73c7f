/*
 * Checks how materials, textures, property blocks, render textures and changed meshes show up in
 * drawn pixels. The fixture looks along +z with an orthographic camera, so quads map to plain
 * fractions of the window and At can sample by fraction. Each test places quads with unlit
 * shaders, ticks the engine and compares samples with exact colours. The mesh test also asks a
 * cache of its own how often it uploaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/platform/MeshCache.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/platform/GlDriver.h"
#include "tests/engine/platform/HiddenWindowFixture.h"

namespace {

using Rgb = std::vector<int>;

// A camera at the origin looking along +z at black, in a hidden window; unlit quads in front.
class MaterialDrawingTest : public HiddenWindowTest {
protected:
    void SetUp() override {
        HiddenWindowTest::SetUp();
        // The camera does not exist when the base SetUp has skipped.
        if (IsSkipped()) return;
        camera->orthographic = true;
        // The view is 2 units high and 2 * aspect wide, so a quad of half width aspect fills the
        // window.
        camera->orthographicSize = 1.0f;
        unlitTexture = Shader::Register({"Unlit/Texture", 2000, {}});
    }

    // A quad from (-halfWidth, -1) to (halfWidth, 1) at depth z, uv 0..1 across it.
    static Ref<Mesh> Quad(float halfWidth) {
        // The corners run clockwise from the bottom left as the camera sees them, with u growing
        // to the right and v upwards.
        const Ref<Mesh> mesh = Mesh::Create("quad");
        mesh->SetVertices({{-halfWidth, -1, 0}, {-halfWidth, 1, 0}, {halfWidth, 1, 0}, {halfWidth, -1, 0}});
        mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
        return mesh;
    }
    // The layer lets a test show a quad to one camera and hide it from another by their culling
    // masks.
    static Ref<MeshRenderer> Place(Ref<Mesh> mesh, Vector3 at, Ref<Material> material, int layer = 0) {
        const Ref<GameObject> object = GameObject::Create("Quad");
        object->SetLayer(layer);
        object->transform()->SetPosition(at);
        object->AddComponent<MeshFilter>()->sharedMesh = mesh;
        const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    // A texture of `colors` side by side, one pixel each, point-sampled.
    static Ref<Texture2D> Stripes(const std::vector<Color>& colors) {
        const Ref<Texture2D> texture = Texture2D::Create(int(colors.size()), 1);
        for (std::size_t i = 0; i < colors.size(); ++i) texture->SetPixel(int(i), 0, colors[i]);
        texture->Apply();
        // Without blending between pixels, samples on either side of a border give pure colours.
        texture->filterMode = FilterMode::Point;
        return texture;
    }
    // The pixel at a fraction of the window's width and height from the bottom-left.
    static Rgb At(float fx, float fy) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        const int x = int(fx * float(w)), y = int(fy * float(h));
        // Rows come from the top while fy counts from the bottom, hence the flip. The index is not
        // checked, so both fractions must be at least 0 and below 1.
        const std::size_t i = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    Ref<Shader> unlitTexture;
};

void ExpectNear(const Rgb& got, const Rgb& want, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(got.size(), 3u);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[std::size_t(c)], want[std::size_t(c)], 2) << "channel " << c;
}

}  // namespace

// The first two numbers of st scale u and v, the last two shift them. With tiling 2, 3/8 becomes
// 0.75, the blue half. With offset 0.5, 5/8 becomes 1.125 and wraps to 0.125, red. Clamped with
// tiling 2, 5/8 becomes 1.25 and stays at the blue edge.
TEST_F(MaterialDrawingTest, MainTexturesAreTintedTiledAndOffset) {
    struct Case {
        Color color;
        Vector4 st;
        TextureWrapMode wrap;
        Rgb left, midLeft, midRight, right;  // at 1/8, 3/8, 5/8 and 7/8 of the quad's width
        const char* why;
    };
    const Case cases[] = {
        {Color(1, 1, 1, 1),
         Vector4(1, 1, 0, 0),
         TextureWrapMode::Repeat,
         {255, 0, 0},
         {255, 0, 0},
         {0, 0, 255},
         {0, 0, 255},
         "the texture across the quad"},
        {Color(0.5f, 1, 1, 1),
         Vector4(1, 1, 0, 0),
         TextureWrapMode::Repeat,
         {128, 0, 0},
         {128, 0, 0},
         {0, 0, 255},
         {0, 0, 255},
         "the colour multiplies it"},
        {Color(1, 1, 1, 1),
         Vector4(2, 1, 0, 0),
         TextureWrapMode::Repeat,
         {255, 0, 0},
         {0, 0, 255},
         {255, 0, 0},
         {0, 0, 255},
         "tiling twice repeats it"},
        {Color(1, 1, 1, 1),
         Vector4(1, 1, 0.5f, 0),
         TextureWrapMode::Repeat,
         {0, 0, 255},
         {0, 0, 255},
         {255, 0, 0},
         {255, 0, 0},
         "an offset of half shifts it"},
        {Color(1, 1, 1, 1),
         Vector4(2, 1, 0, 0),
         TextureWrapMode::Clamp,
         {255, 0, 0},
         {0, 0, 255},
         {0, 0, 255},
         {0, 0, 255},
         "clamped, the edge stretches"},
    };
    // The quad covers the window's width exactly: the camera shows aspect units either side.
    const Ref<Material> material = Material::Create(unlitTexture);
    // Red covers u from 0 to 0.5 and blue the rest, so each sample lies in the middle of a quarter
    // and away from the borders.
    const Ref<Texture2D> texture = Stripes({Color(1, 0, 0, 1), Color(0, 0, 1, 1)});
    material->SetMainTexture(texture);
    Place(Quad(camera->aspect()), Vector3(0, 0, 5), material);
    // One material and one texture serve all rows, so each row also shows that a changed colour,
    // tiling or wrap mode reaches the next frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        material->SetColor("_Color", c.color);
        material->SetVector("_MainTex_ST", c.st);
        texture->wrapMode = c.wrap;
        Engine::Tick(1.0f / 60.0f);
        ExpectNear(At(0.125f, 0.5f), c.left, "1/8");
        ExpectNear(At(0.375f, 0.5f), c.midLeft, "3/8");
        ExpectNear(At(0.625f, 0.5f), c.midRight, "5/8");
        ExpectNear(At(0.875f, 0.5f), c.right, "7/8");
    }
}

TEST_F(MaterialDrawingTest, PropertyBlocksAndGlobalValuesOverrideInTheirOrder) {
    const Ref<Shader> unlitColor = Shader::Register({"Unlit/Color", 2000, {}});
    const Ref<Material> shared = Material::Create(unlitColor);
    shared->SetColor("_Color", Color(1, 1, 1, 1));
    // Left without a colour on purpose, so that the global value can show through.
    const Ref<Material> unset = Material::Create(unlitColor);
    // Half the width of a quad: three quads of 2 * aspect / 3 fill the window side by side, with
    // centres at 1/6, 1/2 and 5/6 of its width.
    const float side = camera->aspect() / 3.0f;
    const Ref<MeshRenderer> left = Place(Quad(side), Vector3(-2 * side, 0, 5), shared);
    const Ref<MeshRenderer> middle = Place(Quad(side), Vector3(0, 0, 5), shared);
    Place(Quad(side), Vector3(2 * side, 0, 5), unset);
    MaterialPropertyBlock green;
    green.SetColor("_Color", Color(0, 1, 0, 1));
    middle->SetPropertyBlock(green);
    // Set after the materials and the block, so the checks show that precedence does not depend on
    // which was written last.
    Shader::SetGlobalColor("_Color", Color(1, 0, 0, 1));
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(1.0f / 6, 0.5f), {255, 255, 255}, "the material's own value wins over the global");
    ExpectNear(At(0.5f, 0.5f), {0, 255, 0}, "a block changes one renderer of a shared material");
    ExpectNear(At(5.0f / 6, 0.5f), {255, 0, 0}, "a material without the value sees the global");
    EXPECT_EQ(shared->color(), Color(1, 1, 1, 1)) << "the block leaves the material as it was";

    MaterialPropertyBlock blue;
    blue.SetColor("_Color", Color(0, 0, 1, 1));
    // The green block stays on the renderer, so blue in the next frame proves that the slot's
    // block is looked at first.
    middle->SetPropertyBlock(blue, 0);
    // An empty block has no colour to offer, and the search goes on to the material's white.
    left->SetPropertyBlock(MaterialPropertyBlock());
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(0.5f, 0.5f), {0, 0, 255}, "a slot's block wins over the renderer's");
    ExpectNear(At(1.0f / 6, 0.5f), {255, 255, 255}, "an empty block changes nothing");
}

TEST_F(MaterialDrawingTest, ACameraIntoARenderTextureIsSeenThroughAMaterial) {
    // The second camera sees only layer 8: a red quad over its green clear, in the middle half.
    const Ref<RenderTexture> target = RenderTexture::CreateAsset(64, 64);
    const Ref<Camera> offscreen = GameObject::Create("Mirror")->AddComponent<Camera>();
    // Far to the side, together with its quad, so neither camera has the other's quad in view.
    offscreen->transform()->SetPosition(Vector3(100, 0, 0));
    offscreen->targetTexture = target;
    offscreen->clearFlags = CameraClearFlags::SolidColor;
    offscreen->backgroundColor = Color(0, 1, 0, 1);
    offscreen->orthographic = true;
    offscreen->orthographicSize = 1.0f;
    // The masks keep the two scenes apart as well: this camera does not draw the screen quad,
    // which samples the very texture it draws into.
    offscreen->cullingMask = 1u << 8;
    camera->cullingMask = 1u;
    const Ref<Material> red = Material::Create(Shader::Register({"Unlit/Color", 2000, {}}));
    red->SetColor("_Color", Color(1, 0, 0, 1));
    // The target is square, so the camera shows x from -1 to 1 around its centre, and a half width
    // of 0.5 covers 0.25 to 0.75 of the picture.
    Place(Quad(0.5f), Vector3(100, 0, 5), red, 8);
    const Ref<Material> screen = Material::Create(unlitTexture);
    screen->SetMainTexture(target);
    // The quad fills the window, so a fraction of the window is the same fraction of the texture.
    Place(Quad(camera->aspect()), Vector3(0, 0, 5), screen);
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(0.5f, 0.5f), {255, 0, 0}, "the middle of the texture");
    ExpectNear(At(0.05f, 0.5f), {0, 255, 0}, "its clear colour at the side");
    ExpectNear(At(0.3f, 0.5f), {255, 0, 0}, "the red quad covers the middle half");
    ExpectNear(At(0.2f, 0.5f), {0, 255, 0}, "and no more");

    target->Release();
    target->SetSize(16, 16);
    // A new clear colour tells a fresh picture from the old one, which was green at the side.
    offscreen->backgroundColor = Color(0, 0, 1, 1);
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(0.05f, 0.5f), {0, 0, 255}, "a resized texture is drawn again");
}

// A disabled camera draws its texture only when told to, once per Render.
TEST_F(MaterialDrawingTest, RenderDrawsADisabledCameraIntoItsTextureOnce) {
    const Ref<RenderTexture> target = RenderTexture::CreateAsset(64, 64);
    const Ref<Camera> snapshot = GameObject::Create("Snapshot")->AddComponent<Camera>();
    snapshot->transform()->SetPosition(Vector3(100, 0, 0));
    snapshot->targetTexture = target;
    snapshot->clearFlags = CameraClearFlags::SolidColor;
    snapshot->backgroundColor = Color(0, 1, 0, 1);
    snapshot->orthographic = true;
    snapshot->orthographicSize = 1.0f;
    snapshot->cullingMask = 1u << 8;
    // From here on a tick leaves this camera out, and only Render fills its texture.
    snapshot->SetEnabled(false);
    camera->cullingMask = 1u;
    const Ref<Material> red = Material::Create(Shader::Register({"Unlit/Color", 2000, {}}));
    red->SetColor("_Color", Color(1, 0, 0, 1));
    Place(Quad(0.5f), Vector3(100, 0, 5), red, 8);
    const Ref<Material> screen = Material::Create(unlitTexture);
    screen->SetMainTexture(target);
    Place(Quad(camera->aspect()), Vector3(0, 0, 5), screen);
    Engine::Tick(1.0f / 60.0f);
    // The next tick redraws the window, so the screen quad shows what this call put into the
    // texture.
    snapshot->Render();
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(0.5f, 0.5f), {255, 0, 0}, "the red quad the snapshot saw");
    ExpectNear(At(0.05f, 0.5f), {0, 255, 0}, "its clear colour at the side");
    // Blue must not appear until the next Render; a green side after the tick shows that the
    // texture was left alone.
    snapshot->backgroundColor = Color(0, 0, 1, 1);
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(0.05f, 0.5f), {0, 255, 0}, "a disabled camera does not draw by itself");
    snapshot->Render();
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(0.05f, 0.5f), {0, 0, 255}, "each Render draws again");
    // Four ticks have passed, but only the two explicit calls count.
    EXPECT_EQ(snapshot->RenderCount(), 2);
}

TEST_F(MaterialDrawingTest, MeshesUploadOnceAndAgainWhenChanged) {
    // Lives inside the test body, so it is gone before TearDown stops the backend.
    MeshCache cache;
    const Ref<Mesh> mesh = Quad(1.0f);
    ASSERT_NE(cache.Get(*mesh), nullptr);
    // The second call has nothing new to send, which the count below confirms.
    ASSERT_NE(cache.Get(*mesh), nullptr);
    EXPECT_EQ(cache.uploads(), 1u) << "an unchanged mesh is not sent again";
    // The same four corners moved outwards: new positions are enough to make the cache upload
    // again.
    mesh->SetVertices({{-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}, {2, -1, 0}});
    cache.Get(*mesh);
    EXPECT_EQ(cache.uploads(), 2u);
    mesh->Clear();
    EXPECT_EQ(cache.Get(*mesh), nullptr) << "nothing left to draw";

    // In the window: a quad that widens is drawn wide in the next frame.
    const Ref<Material> material = Material::Create(unlitTexture);
    // No texture is set on the material, and the quad is expected to come out white. The local
    // cache plays no part from here on.
    const Ref<Mesh> drawn = Quad(0.1f);
    Place(drawn, Vector3(0, 0, 5), material);
    Engine::Tick(1.0f / 60.0f);
    // The sample lies at x = -0.6 * aspect, outside a quad that reaches only 0.1 to each side.
    ExpectNear(At(0.2f, 0.5f), {0, 0, 0}, "narrow");
    drawn->SetVertices({{-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}, {2, -1, 0}});
    Engine::Tick(1.0f / 60.0f);
    ExpectNear(At(0.2f, 0.5f), {255, 255, 255}, "widened");
}
