/*
 * Draws one text area over a camera that clears to blue, in a hidden window, and checks the result
 * by counting pixels. A test sets the drawer's rectangle and text; Read then ticks the engine,
 * reads the frame back and sorts its pixels by colour and by whether they lie inside the area.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GuiBehaviour.h"
#include "tests/engine/platform/GlDriver.h"

namespace {

// Records one text area per frame, from the top left of the screen.
class AreaDrawer : public GuiBehaviour {
public:
    Rect rect;
    std::string text;
    void OnGUI() override { GUI::TextArea(rect, text); }
};

// A hidden window over a camera clearing to blue.
class GuiAreaDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeepGlDriverMapped();
        Engine::Reset();
        DesktopBackend::Options options;
        options.hidden = true;
        if (!DesktopBackend::Start(options)) GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
        const Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 1, 1);
        drawer = GameObject::Create("Overlay")->AddComponent<AreaDrawer>();
    }
    // Runs after a skipped SetUp too, so Stop is also called when Start has failed.
    void TearDown() override {
        DesktopBackend::Stop();
        Engine::Reset();
        Screen::Reset();
    }
    // Pixels of the frame by where they are: inside the area (counted from the top left) or not.
    struct Census {
        int boxInside = 0, boxOutside = 0, whiteInside = 0, whiteOutside = 0;
    };
    Census Read(const Rect& area) {
        Engine::Tick(1.0f / 60.0f);
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        Census census;
        for (int y = 0; y < h; ++y)  // rows from the top, as the area counts
            for (int x = 0; x < w; ++x) {
                // Four bytes a pixel, row after row: with w = 640, pixel (2, 1) starts at byte
                // 2568.
                const unsigned char* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4u];
                const bool inside =
                    x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                // The clear colour has blue at 255, so blue below 200 means something dark lies
                // over it; the limit on red keeps the grey edges of letters out.
                const bool dimmed = p[2] < 200 && p[0] < 60;
                // The clear colour has no red or green, so it cannot count as white.
                const bool white = p[0] > 128 && p[1] > 128;
                if (dimmed) (inside ? census.boxInside : census.boxOutside) += 1;
                if (white) (inside ? census.whiteInside : census.whiteOutside) += 1;
            }
        return census;
    }

    Ref<AreaDrawer> drawer;
};

TEST_F(GuiAreaDrawingTest, AnAreaDrawsADarkBoxWithItsTextInsideIt) {
    drawer->rect = Rect(20, 10, 200, 60);  // near the top of the window
    drawer->text = "\n[Log] : hello\n[Log] : a line long enough to wrap inside the box and then some more";
    const Census census = Read(drawer->rect);
    // The area holds 12000 pixels and more than 6000 must be dark, which leaves room for the
    // letters.
    EXPECT_GT(census.boxInside, 200 * 60 / 2);
    EXPECT_EQ(census.boxOutside, 0);
    EXPECT_GT(census.whiteInside, 30) << "the text is drawn";
    EXPECT_EQ(census.whiteOutside, 0) << "and kept inside the box";
}

TEST_F(GuiAreaDrawingTest, ABlankAreaLeavesTheFrameUncovered) {
    drawer->rect = Rect(20, 10, 200, 60);
    // A line break alone counts as blank, so not even the box may be drawn.
    drawer->text = "\n";
    const Census census = Read(drawer->rect);
    EXPECT_EQ(census.boxInside + census.boxOutside, 0);
}

}  // namespace
