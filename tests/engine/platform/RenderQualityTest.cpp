/*
 * Runs whole engine frames in a hidden window and checks how the quality settings change what is
 * drawn or how fast frames follow each other. A test places rectangles in front of the camera,
 * changes a setting, calls Frame and reads pixels back, either from the window or from the buffer
 * the scene is drawn into. Settings are read back only after a frame, since it is the frame that
 * applies them. The pacing test reads no pixels: it measures the virtual clock `now`, which moves
 * by the work the test adds and by the waits the backend asks for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/platform/SceneBuffer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PerLayerCameraCulling.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/platform/GlDriver.h"

namespace {

using Rgb = std::vector<int>;
using namespace std::chrono_literals;

// A hidden window whose frame-rate cap runs on a virtual clock, and an orthographic camera at the
// origin looking along +z at black: it shows one unit above and below the centre.
class RenderQualityTest : public ::testing::Test {
protected:
    // The wait callback moves `now` forward instead of sleeping, so a capped frame costs no real
    // time and its length is exact. Both callbacks hold `this`, so the backend has to be stopped
    // before the fixture goes away, which TearDown does. Without a display the skip returns before
    // the camera exists, and the test body does not run.
    void SetUp() override {
        KeepGlDriverMapped();
        Engine::Reset();
        DesktopBackend::Options options;
        options.hidden = true;
        options.sound = false;
        options.now = [this] { return now; };
        options.wait = [this](FramePacer::Clock::duration pause) { now += pause; };
        if (!DesktopBackend::Start(options)) GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->orthographic = true;
        camera->orthographicSize = 1.0f;
    }
    // GoogleTest also calls this after a skipped SetUp, so nothing here may rely on `camera` or on
    // a started backend.
    void TearDown() override {
        DesktopBackend::Stop();
        Engine::Reset();
        Screen::Reset();
    }

    // A rectangle of half extents (hx, hy) facing the camera at `at`, uv 0..1 across it.
    static Ref<MeshRenderer> Place(float hx, float hy, Vector3 at, Ref<Material> material, int layer = 0) {
        const Ref<Mesh> mesh = Mesh::Create("rect");
        // The corners run clockwise from the bottom left as the camera sees them. The uvs below
        // follow the same order, so uv (0, 0) lands at the bottom left and (1, 1) at the top
        // right.
        mesh->SetVertices({{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}});
        mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
        const Ref<GameObject> object = GameObject::Create("Rect");
        object->SetLayer(layer);
        object->transform()->SetPosition(at);
        object->AddComponent<MeshFilter>()->sharedMesh = mesh;
        const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    static Ref<Material> Unlit(Color color) {
        const Ref<Material> material = Material::Create(Shader::Register({"Unlit/Color", 2000, {}}));
        material->SetColor("_Color", color);
        return material;
    }

    struct Picture {
        std::vector<unsigned char> rgba;
        int width = 0, height = 0;
        // Pixel (x, y) from the bottom-left.
        Rgb At(int x, int y) const {
            // The rows are stored from the top down, so y is flipped: in a picture 480 high, y = 0
            // reads row 479. There is no range check, so x and y must lie inside the picture.
            // Alpha is left out of the result.
            const std::size_t i = (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4u;
            return {rgba[i], rgba[i + 1], rgba[i + 2]};
        }
        // Rounds down to a pixel, so 0.5 of a width of 640 is column 320. A fraction of 1 would
        // fall one past the edge, so both must stay below it.
        Rgb AtFraction(float fx, float fy) const {
            return At(int(fx * float(width)), int(fy * float(height)));
        }
        // Left, bottom, right and top (exclusive) of the green pixels (white ones excluded).
        std::vector<int> GreenBox() const {
            // Starts inside out, so that the first green pixel sets all four sides. With no green
            // pixel the result stays {width, height, 0, 0}.
            std::vector<int> box{width, height, 0, 0};
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (const Rgb c = At(x, y); c[1] > 128 && c[0] < 128)
                        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                               std::max(box[3], y + 1)};
            return box;
        }
    };
    static Picture Window() {
        Picture p;
        EXPECT_TRUE(DesktopBackend::ReadFrame(p.rgba, p.width, p.height));
        return p;
    }
    static Picture SceneBuffer() {
        Picture p;
        EXPECT_TRUE(DesktopBackend::ReadSceneBuffer(p.rgba, p.width, p.height));
        return p;
    }
    // Advances the game by a fixed sixtieth of a second, whatever `now` says: game time and the
    // pacing clock are separate.
    static void Frame() { Engine::Tick(1.0f / 60.0f); }

    Ref<Camera> camera;
    FramePacer::Clock::time_point now = FramePacer::Clock::time_point{} + 1s;
};

void ExpectNear(const Rgb& got, const Rgb& want, int tolerance = 2) {
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
}

}  // namespace

TEST_F(RenderQualityTest, HalfRenderScaleDrawsTheSceneAtHalfSizeStretchedUnderFullSizeCanvases) {
    // A green rectangle over the middle half of the height; a one-pixel white canvas image.
    Place(camera->aspect() * 0.5f, 0.5f, Vector3(0, 0, 5), Unlit(Color(0, 1, 0, 1)));
    const Ref<GameObject> canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    const Ref<GameObject> dot = GameObject::Create("Dot", canvasObject->transform());
    const Ref<RectTransform> rect = dot->AddComponent<RectTransform>();
    rect->SetAnchorMin(Vector2(0, 0));
    rect->SetAnchorMax(Vector2(0, 0));
    // Measured from the window's bottom-left corner, where both anchors sit. A side of 1 centred
    // on 5.5 spans 5 to 6, which is exactly pixel (5, 5).
    rect->SetAnchoredPosition(Vector2(5.5f, 5.5f));
    rect->SetSizeDelta(Vector2(1, 1));
    dot->AddComponent<Image>()->color = Color(1, 1, 1, 1);

    Frame();
    const Picture full = Window();
    // The rectangle's half extents are half of the view's in both directions. In a window of 640 x
    // 480 the box would be {160, 120, 480, 360}, and at half scale {80, 60, 240, 180}.
    const std::vector<int> fullBox = full.GreenBox();
    const Picture unscaled = SceneBuffer();
    EXPECT_EQ(unscaled.width, full.width) << "at scale 1 the scene draws on the window";

    QualitySettings::Pipeline().renderScale = 0.5f;
    Frame();
    const Picture half = SceneBuffer();
    // Half a pixel of slack accepts either rounding of an odd side: 481 gives 240.5, so 240 and
    // 241 both pass.
    EXPECT_NEAR(half.width, full.width * 0.5, 0.5);
    EXPECT_NEAR(half.height, full.height * 0.5, 0.5);
    const std::vector<int> halfBox = half.GreenBox();
    for (std::size_t side = 0; side < 4; ++side)
        EXPECT_NEAR(halfBox[side], fullBox[side] * 0.5, 1.0)
            << "the rectangle at half the size, side " << side;
    ExpectNear(half.AtFraction(0.5f, 0.5f), {0, 255, 0});
    // The dot's centre at 5.5 would fall on 2.75 at half scale, which is pixel (2, 2). Black there
    // shows that the canvas is not drawn into the scene's buffer.
    ExpectNear(half.At(2, 2), {0, 0, 0});

    const Picture stretched = Window();
    // Fatal on a mismatch, because the comparisons below use pixel positions taken from the
    // full-size picture.
    ASSERT_EQ(stretched.width, full.width) << "the window keeps its size";
    ASSERT_EQ(stretched.height, full.height);
    const std::vector<int> stretchedBox = stretched.GreenBox();
    for (std::size_t side = 0; side < 4; ++side)
        EXPECT_NEAR(stretchedBox[side], fullBox[side], 2) << "stretched back over the window, side " << side;
    ExpectNear(stretched.AtFraction(0.5f, 0.5f), {0, 255, 0});
    // The canvas is drawn at the window's size: its single pixel stays single and sharp.
    ExpectNear(stretched.At(5, 5), {255, 255, 255});
    // The neighbours must be fully black: a dot drawn at half size and stretched with the scene
    // would spill into them.
    ExpectNear(stretched.At(4, 5), {0, 0, 0});
    ExpectNear(stretched.At(6, 5), {0, 0, 0});
    ExpectNear(stretched.At(5, 6), {0, 0, 0});

    QualitySettings::Pipeline().renderScale = 1.0f;
    Frame();
    EXPECT_EQ(SceneBuffer().width, full.width) << "back at scale 1 the buffer is gone";
}

// Sizes out of range are clamped silently, while zero, negative and NaN scales fall back to 1 and
// log an error. The expected side is the window's side times `factor`, so a scale of 5 on a side
// of 300 gives 600, not 1500.
TEST_F(RenderQualityTest, RenderScalesOutsideTheRangeAreClampedOrDrawnAtOne) {
    Place(camera->aspect(), 1, Vector3(0, 0, 5), Unlit(Color(0, 1, 0, 1)));
    struct Case {
        float scale;
        double factor;
        int errors;
        const char* why;
    };
    const Case cases[] = {
        {1.2f, 1.2, 0, "the top preset draws above the window's size"},
        {5.0f, 2.0, 0, "clamped to twice the window"},
        {0.01f, 0.1, 0, "clamped to a tenth"},
        {0.0f, 1.0, 1, "zero draws at 1 with one error"},
        {-0.5f, 1.0, 1, "negative draws at 1 with one error"},
        {std::numeric_limits<float>::quiet_NaN(), 1.0, 1, "not a number draws at 1 with one error"},
    };
    Frame();
    const Picture window = Window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A frame at scale 1 before the listener is added keeps the previous case's scale and
        // messages out of this one.
        QualitySettings::Pipeline().renderScale = 1.0f;
        Frame();
        int errors = 0;
        const int listener = Debug::AddListener([&](const std::string&, const std::string&, LogType type) {
            if (type == LogType::Error) ++errors;
        });
        QualitySettings::Pipeline().renderScale = c.scale;
        // Two frames at the same scale, yet at most one error is expected: a bad value must not be
        // reported again on every frame.
        Frame();
        Frame();
        const Picture scene = SceneBuffer();
        // The listener writes to `errors` by reference, so it has to go before this pass of the
        // loop ends.
        Debug::RemoveListener(listener);
        // A side is also held to the buffer's largest size (a tall window at twice its size passes it).
        const double maxSide = ::SceneBuffer::MaxSide;
        EXPECT_NEAR(scene.width, std::min(window.width * c.factor, maxSide), 0.5);
        EXPECT_NEAR(scene.height, std::min(window.height * c.factor, maxSide), 0.5);
        EXPECT_EQ(errors, c.errors);
        ExpectNear(Window().AtFraction(0.5f, 0.5f), {0, 255, 0});
    }
}

// The rectangle shows when its 30 units lie within both the far plane and the layer's distance
// times the multiplier. For the second case that is min(20 x 2, 1000) = 40, so it is drawn; for
// the third it is min(40, 25) = 25, so it is not.
TEST_F(RenderQualityTest, ACubeBeyondItsLayersScaledCullDistanceIsNotDrawn) {
    const Ref<PerLayerCameraCulling> culling = camera->gameObject()->AddComponent<PerLayerCameraCulling>();
    // Indexed by layer number, so nine entries are needed to reach layer 8.
    culling->distances = std::vector<float>(9, 0.0f);
    culling->distances[8] = 20.0f;
    Place(0.5f, 0.5f, Vector3(0, 0, 30), Unlit(Color(0, 1, 0, 1)), 8);
    struct Case {
        float multiplier;
        float farPlane;
        bool drawn;
        const char* why;
    };
    const Case cases[] = {
        {1.0f, 1000.0f, false, "30 units away, beyond the layer's 20"},
        {2.0f, 1000.0f, true, "the multiplier takes the layer's distance to 40"},
        {2.0f, 25.0f, false, "the far plane is nearer than the layer's distance"},
        {0.5f, 1000.0f, false, "the multiplier takes it to 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        culling->distanceMultiplier = c.multiplier;
        ASSERT_TRUE(culling->Refresh());
        // Set in every case, so the near far plane of the third does not carry over into the
        // fourth.
        camera->farClipPlane = c.farPlane;
        Frame();
        ExpectNear(Window().AtFraction(0.5f, 0.5f), c.drawn ? Rgb{0, 255, 0} : Rgb{0, 0, 0});
    }
}

TEST_F(RenderQualityTest, TheTextureMipmapLimitDropsTheFinestLevelsOfTexturesWithMipmaps) {
    // Four point-sampled texels: red, green on the bottom row; blue, white on the top one.
    const auto checker = [](bool mipChain) {
        const Ref<Texture2D> texture = Texture2D::Create(2, 2, TextureFormat::RGBA32, mipChain);
        texture->SetPixel(0, 0, Color(1, 0, 0, 1));
        texture->SetPixel(1, 0, Color(0, 1, 0, 1));
        texture->SetPixel(0, 1, Color(0, 0, 1, 1));
        texture->SetPixel(1, 1, Color(1, 1, 1, 1));
        texture->Apply();
        // Point filtering gives each quarter of the window one plain texel; blending between
        // texels would mix the colours that the full-resolution cases compare.
        texture->filterMode = FilterMode::Point;
        return texture;
    };
    const Ref<Material> material = Material::Create(Shader::Register({"Unlit/Texture", 2000, {}}));
    // Fills the view, so a fraction of the window equals the uv there: 0.25 falls in the first
    // texel of a row of two and 0.75 in the second.
    Place(camera->aspect(), 1, Vector3(0, 0, 5), material);
    // The cases share these two textures, so a changed limit has to take effect on a texture that
    // has already been drawn. The order of the cases matters for that: the third goes back to 0
    // after the second has used 1.
    const Ref<Texture2D> withMips = checker(true), withoutMips = checker(false);
    struct Case {
        int limit;
        bool mipChain;
        Rgb bottomLeft, topRight;
        const char* why;
    };
    const Rgb mean{128, 128, 128};  // (red + green + blue + white) / 4
    const Case cases[] = {
        {0, true, {255, 0, 0}, {255, 255, 255}, "full resolution"},
        {1, true, mean, mean, "half: the 2 x 2 texture becomes its mean"},
        {0, true, {255, 0, 0}, {255, 255, 255}, "uploaded again when the limit is back"},
        {7, true, mean, mean, "a limit past the chain stops at its last level"},
        {-3, true, {255, 0, 0}, {255, 255, 255}, "a negative limit is full resolution"},
        {2, false, {255, 0, 0}, {255, 255, 255}, "a texture without mipmaps keeps its size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QualitySettings::Values().globalTextureMipmapLimit = c.limit;
        material->SetMainTexture(c.mipChain ? withMips : withoutMips);
        Frame();
        const Picture window = Window();
        // The exact mean is 510 / 4 = 127.5 in each channel, so the tolerance leaves room for
        // rounding.
        ExpectNear(window.AtFraction(0.25f, 0.25f), c.bottomLeft, 3);
        ExpectNear(window.AtFraction(0.75f, 0.75f), c.topRight, 3);
    }
}

// Each frame first spends its work on the virtual clock, then Engine::Tick may add a wait. At a 30
// fps cap a 10 ms frame waits about 23.3 ms more, so 90 frames take about 3 s. Frames of 50 ms
// overrun the 33.3 ms slot, so 90 of them take 4.5 s, which is 20 fps.
TEST_F(RenderQualityTest, TheFrameRateCapPacesFramesWithoutVerticalSync) {
    struct Case {
        int vSyncCount;
        int target;
        std::vector<int> workMs;  // each frame's own time, repeated
        double fps;
        const char* why;
    };
    const Case cases[] = {
        {0, 30, {10}, 30, "a 30 fps cap over 10 ms frames"},
        {0, 30, {2, 25, 9, 31, 16}, 30, "frames of uneven length still average 30"},
        {0, 30, {50}, 20, "frames longer than the slot run at their own pace, without a burst after"},
        {1, 30, {10}, 100, "with vertical sync the swap paces, not the cap"},
        {0, 0, {10}, 100, "no cap"},
        {0, 300, {10}, 100, "a cap above what the frames reach changes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QualitySettingsState& quality = QualitySettings::Values();
        quality.vSyncCount = c.vSyncCount;
        quality.targetFrameRate = c.target;
        // The window's pacer counts its slots from its first frame at a new rate.
        now += 1s;
        // This frame comes before `start` is taken, so the change of rate stays out of the
        // measurement.
        Frame();
        const auto start = now;
        constexpr int Frames = 90;
        for (int i = 0; i < Frames; ++i) {
            // The uneven list adds up to 83 ms over five frames, and its longest, 31 ms, still
            // fits into a slot of 33.3 ms. With vertical sync on, the swap does not move this
            // clock, hence the 100 fps expected from 10 ms of work.
            now += std::chrono::milliseconds(c.workMs[std::size_t(i) % c.workMs.size()]);
            Frame();
        }
        const double seconds = std::chrono::duration<double>(now - start).count();
        // The exact comparison works because `fps` is copied from the table, not computed. It
        // gives the wider tolerance to the two cases that the cap holds at 30.
        EXPECT_NEAR(Frames / seconds, c.fps, c.fps == 30 ? 3.0 : 0.5);
    }
}
