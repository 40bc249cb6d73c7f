#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/platform/Letterbox.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/platform/CanvasFixture.h"

namespace {

TEST(LetterboxTest, FitsThePictureWithItsAspectAndMapsPointsBack) {
    struct Case {
        int pictureWidth, pictureHeight, targetWidth, targetHeight;
        int x, y, width, height;
        const char* why;
    };
    const Case cases[] = {
        {405, 877, 540, 1170, 0, 0, 540, 1170, "0.75 of the window: a rounding pixel fills, no bar"},
        {540, 1170, 540, 1170, 0, 0, 540, 1170, "the window's own size"},
        {100, 200, 400, 200, 150, 0, 100, 200, "narrower picture: bars left and right"},
        {200, 100, 200, 400, 0, 150, 200, 100, "wider picture: bars below and above"},
        {0, 0, 10, 10, 0, 0, 10, 10, "an empty picture counts as one pixel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Letterbox box = Letterbox::Fit(c.pictureWidth, c.pictureHeight, c.targetWidth, c.targetHeight);
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
        // The target's corners of the picture map onto the picture's corners (y runs down on the
        // target, up in the picture).
        const Vector2 topLeft = box.ToPicture(float(box.x), float(c.targetHeight - box.y - box.height));
        const Vector2 bottomRight = box.ToPicture(float(box.x + box.width), float(c.targetHeight - box.y));
        EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
        EXPECT_NEAR(topLeft.y, float(box.pictureHeight), 1e-3f);
        EXPECT_NEAR(bottomRight.x, float(box.pictureWidth), 1e-3f);
        EXPECT_NEAR(bottomRight.y, 0.0f, 1e-3f);
    }
    EXPECT_TRUE(Letterbox::Fit(540, 1170, 540, 1170).Exact());
    EXPECT_FALSE(Letterbox::Fit(405, 877, 540, 1170).Exact()) << "filled but stretched";
}

// The game sets a render resolution below the window's size: the picture still covers the window,
// and clicks land on what is drawn under them.
class SetResolutionDrawingTest : public CanvasFixture {
protected:
    // A square of 20 drawn pixels at a corner of the canvas (`corner` 0 or 1 on each axis).
    void Corner(Vector2 corner, Color color) {
        const Ref<GameObject> object = GameObject::Create("Corner", canvas->transform());
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin(corner);
        rect->SetAnchorMax(corner);
        rect->SetPivot(corner);
        rect->SetAnchoredPosition(Vector2(0, 0));
        rect->SetSizeDelta(Vector2(20, 20));
        object->AddComponent<Image>()->color = color;
    }

    // Frames until the window has the shape asked for (its size arrives with an event; a loaded
    // machine may take a while), then until its size has held for a few frames.
    static void FramesUntil(const std::function<bool()>& settled) {
        for (int i = 0; i < 500 && !settled(); ++i) {
            Frame();
            SDL_Delay(10);
        }
        int lastWidth = -1, lastHeight = -1;
        for (int held = 0, i = 0; held < 5 && i < 200; ++i) {
            Frame();
            SDL_Delay(10);
            int w = 0, h = 0;
            WindowSize(w, h);
            held = w == lastWidth && h == lastHeight ? held + 1 : 0;
            lastWidth = w, lastHeight = h;
        }
    }

    static void WindowSize(int& w, int& h) {
        std::vector<unsigned char> rgba;
        ASSERT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
    }

    // The four corners of the window show the four corner squares.
    void ExpectCornersAtTheWindowsCorners(const Letterbox& view) {
        SCOPED_TRACE("picture " + std::to_string(view.pictureWidth) + " x " +
                     std::to_string(view.pictureHeight) + " at " + std::to_string(view.x) + ", " +
                     std::to_string(view.y) + " size " + std::to_string(view.width) + " x " +
                     std::to_string(view.height) + " on " + std::to_string(view.targetWidth) + " x " +
                     std::to_string(view.targetHeight));
        const int left = view.x + 2, right = view.x + view.width - 3;
        const int bottom = view.y + 2, top = view.y + view.height - 3;
        ExpectNear(At(left, bottom), 255, 0, 0);
        ExpectNear(At(right, bottom), 0, 255, 0);
        ExpectNear(At(left, top), 255, 255, 0);
        ExpectNear(At(right, top), 255, 255, 255);
        // 20 drawn pixels stretch over more of the window: 19 of them in is still the square.
        const int in = int(19.0f * float(view.width) / float(view.pictureWidth));
        ExpectNear(At(view.x + in, view.y + in), 255, 0, 0);
        ExpectNear(At(view.x + view.width / 2, view.y + view.height / 2), 0, 0, 255);
    }

    // Presses and releases the left button at a point of the window (pixels from its top-left).
    static void ClickAt(int x, int y) {
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
            Frame();
        }
        Frame();
    }
};

TEST_F(SetResolutionDrawingTest, ThePictureCoversTheWindowThroughATurnAndAResize) {
    Corner(Vector2(0, 0), Color(1, 0, 0, 1));
    Corner(Vector2(1, 0), Color(0, 1, 0, 1));
    Corner(Vector2(0, 1), Color(1, 1, 0, 1));
    Corner(Vector2(1, 1), Color(1, 1, 1, 1));
    // A button whose drawn place (75 .. 105) and window place (100 .. 140) do not overlap.
    const Ref<Image> face = MakeImage(Vector2(90, 90), Vector2(30, 30), Color(0, 0, 0, 1));
    const Ref<Button> button = face->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // The window's size may arrive with its first size event.
    int w = 0, h = 0;
    FramesUntil([&] {
        WindowSize(w, h);
        return Screen::Width() == w && Screen::Height() == h;
    });
    WindowSize(w, h);
    const int windowWidth = w;
    const auto resolution = [](int side) { return int(std::lround(0.75 * side)); };
    ASSERT_TRUE(Screen::SetResolution(resolution(w), resolution(h), true));
    Frame();
    EXPECT_EQ(Screen::Width(), resolution(w)) << "the set resolution is what the game draws at";
    WindowSize(w, h);
    EXPECT_EQ(w, windowWidth) << "the window keeps its size";
    Letterbox view = Letterbox::Fit(Screen::Width(), Screen::Height(), w, h);
    EXPECT_EQ(view.width, w);
    EXPECT_EQ(view.height, h);
    {
        SCOPED_TRACE("portrait");
        ExpectCornersAtTheWindowsCorners(view);
    }
    // The button's centre on the window, from the window's top-left.
    const auto clickOnButton = [&](const Letterbox& on, int windowHeight) {
        const float scale = float(on.width) / float(on.pictureWidth);
        ClickAt(on.x + int(std::lround(90 * scale)), windowHeight - on.y - int(std::lround(90 * scale)));
    };
    ClickAt(90, h - 90);  // where the button would be in window pixels: it shows further in
    EXPECT_EQ(clicks, 0);
    clickOnButton(view, h);
    EXPECT_EQ(clicks, 1) << "a click where the button shows presses it";

    // Turning swaps the set resolution and the window with it.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    FramesUntil([&] {
        int tw = 0, th = 0;
        WindowSize(tw, th);
        return tw > th;
    });
    EXPECT_GT(Screen::Width(), Screen::Height());
    WindowSize(w, h);
    ASSERT_GT(w, h);
    view = Letterbox::Fit(Screen::Width(), Screen::Height(), w, h);
    {
        SCOPED_TRACE("landscape");
        ExpectCornersAtTheWindowsCorners(view);
    }
    clickOnButton(view, h);
    EXPECT_EQ(clicks, 2);

    // A window resized to another shape shows the whole picture between bars.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    const int resizedWidth = w * 2;
    SDL_SetWindowSize(window, resizedWidth, h);
    FramesUntil([&] {
        int tw = 0, th = 0;
        WindowSize(tw, th);
        return tw == resizedWidth;
    });
    WindowSize(w, h);
    ASSERT_EQ(w, resizedWidth);
    EXPECT_LT(Screen::Width(), w) << "the set resolution stays through a resize";
    view = Letterbox::Fit(Screen::Width(), Screen::Height(), w, h);
    ASSERT_GT(view.x, 10);
    {
        SCOPED_TRACE("resized");
        ExpectCornersAtTheWindowsCorners(view);
        ExpectNear(At(view.x - 5, h / 2), 0, 0, 0);  // the bar
    }
    clickOnButton(view, h);
    EXPECT_EQ(clicks, 3);
}

}  // namespace
