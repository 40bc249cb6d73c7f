/*
 * Exercises the SDL window backend through real frames: tests build UI objects on the fixture's
 * canvas, run Frame() and compare pixels of the result, with blue as the cleared background. Input
 * and window changes travel through SDL's event queue, so their effect shows only after a later
 * Frame(). Positions count from the bottom left, while the bytes of ReadFrame and SDL's mouse
 * positions start at the top, which is why some tests turn y around. Two tests stop the backend
 * themselves, one to start it again with a shown window and one to measure text without it.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "tests/engine/platform/CanvasFixture.h"

namespace {

class DesktopBackendTest : public CanvasFixture {};

TEST_F(DesktopBackendTest, ScreenFollowsTheWindowAndTheCameraClears) {
    EXPECT_GT(width, 0);
    EXPECT_GT(height, width);  // portrait
    Frame();
    // Opposite corners, one pixel in from the edges: blue at both means the clear reaches across
    // the whole window.
    ExpectNear(At(1, 1), 0, 0, 255);
    ExpectNear(At(width - 2, height - 2), 0, 0, 255);
}

TEST_F(DesktopBackendTest, TheWindowTurnsWithTheScreen) {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // The size arrives with the window's size event; a loaded machine may take a while.
    for (int i = 0; i < 200 && Screen::Width() <= Screen::Height(); ++i) {
        // Gives up after 200 rounds of at least 10 ms, so after two seconds or more; the size
        // checks below then report the failure.
        Frame();
        SDL_Delay(10);
    }
    // The loop above ends as soon as the width passes the height. These extra frames let late size
    // events arrive and the picture be drawn at the final size before it is read.
    for (int i = 0; i < 5; ++i) {
        Frame();
        SDL_Delay(10);
    }
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
    EXPECT_GT(w, h);
    EXPECT_EQ(Screen::Width(), w);
    EXPECT_EQ(Screen::Height(), h);
    SDL_Rect usable{};
    // Usable bounds leave out what the desktop reserves, such as a task bar, so they can be
    // smaller than the display's full bounds.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(w, usable.w) << "the turned window fits the desktop";
    EXPECT_LE(h, usable.h);
}

// F11 in a shown window (full screen means nothing to a hidden one): the whole display is drawn,
// and a second F11 gives the window back its size.
TEST_F(DesktopBackendTest, FullScreenDrawsTheWholeDisplay) {
    // The options count only at the start, so the running backend has to stop before a shown
    // window can replace it.
    DesktopBackend::Stop();
    DesktopBackend::Options shown;
    shown.sound = false;
    ASSERT_TRUE(DesktopBackend::Start(shown));
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    // The window's size arrives with its size event; a loaded machine may take a while.
    const auto pressF11Until = [](const std::function<bool()>& settled) {
        // ASSERT_EQ returns from this lambda alone, not from the test, and needs the lambda to
        // return void. A key press is enough; no release is sent.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_F11;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        for (int i = 0; i < 200 && !settled(); ++i) {
            Frame();
            SDL_Delay(10);
        }
        // One more frame after the size has settled, so that the picture read next is drawn at
        // that size.
        Frame();
    };
    // A frame first, so that Screen reports the restarted window and not the one before it.
    Frame();
    const int windowedWidth = Screen::Width(), windowedHeight = Screen::Height();
    pressF11Until([&] { return Screen::Width() == display.w && Screen::Height() == display.h; });
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
    EXPECT_EQ(w, display.w);
    EXPECT_EQ(h, display.h);
    EXPECT_EQ(Screen::Width(), display.w);
    // Probes near the corners as well as the centre: a viewport left at the window's old size
    // would miss the far ones.
    for (const auto& [x, y] :
         {std::pair{1, 1}, std::pair{w - 2, h - 2}, std::pair{w - 2, 1}, std::pair{w / 2, h / 2}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        ExpectNear(At(x, y), 0, 0, 255);
    }
    pressF11Until([&] { return Screen::Width() == windowedWidth; });
    EXPECT_EQ(Screen::Width(), windowedWidth);
    EXPECT_EQ(Screen::Height(), windowedHeight);
}

TEST_F(DesktopBackendTest, ImagesDrawTintedAndFadedByTheirGroup) {
    const Ref<Image> red = MakeImage(Vector2(40, 40), Vector2(40, 40), Color(1, 0, 0, 1));
    red->tint = Color(1, 0.5f, 1, 1);
    red->color = Color(1, 1, 0, 1);  // yellow times the tint: (1, 0.5, 0)
    const Ref<Image> faded = MakeImage(Vector2(120, 40), Vector2(40, 40), Color(1, 1, 1, 1));
    // The group's alpha of 0.5 mixes white and blue evenly: red and green become 255 * 0.5 = 128,
    // while blue is full in both layers and stays 255.
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Frame();
    ExpectNear(At(40, 40), 255, 128, 0);
    ExpectNear(At(120, 40), 128, 128, 255);  // half white over blue
    ExpectNear(At(40, 70), 0, 0, 255);       // outside the image
}

TEST_F(DesktopBackendTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    // The squares cover 30 to 70 (red), 40 to 80 (green) and 70 to 80 (white) on both axes. So
    // (55, 55) lies in red and green, and (75, 75) in green and white, where only the drawing
    // order decides.
    MakeImage(Vector2(50, 50), Vector2(40, 40), Color(1, 0, 0, 1));
    MakeImage(Vector2(60, 60), Vector2(40, 40), Color(0, 1, 0, 1));
    const Ref<GameObject> top = GameObject::Create("Top");
    top->AddComponent<RectTransform>();
    const Ref<Canvas> topCanvas = top->AddComponent<Canvas>();
    topCanvas->sortingOrder = 5;
    MakeImage(Vector2(75, 75), Vector2(10, 10), Color(1, 1, 1, 1), top->transform());
    Frame();
    ExpectNear(At(35, 35), 255, 0, 0);
    ExpectNear(At(55, 55), 0, 255, 0);
    ExpectNear(At(75, 75), 255, 255, 255);
}

TEST_F(DesktopBackendTest, RectMaskClipsItsChildren) {
    const Ref<Image> parent = MakeImage(Vector2(60, 60), Vector2(40, 40), Color(1, 0, 0, 1));
    parent->gameObject()->AddComponent<RectMask2D>();
    // The last argument is the parent's bottom-left corner, 60 - 40 / 2 = 40. The child spans 10
    // to 110 and the mask 40 to 80, so (30, 60) and (60, 95) are inside the child but outside the
    // mask.
    MakeImage(Vector2(60, 60), Vector2(100, 100), Color(0, 1, 0, 1), parent->transform(), Vector2(40, 40));
    Frame();
    ExpectNear(At(60, 60), 0, 255, 0);  // inside the mask
    ExpectNear(At(30, 60), 0, 0, 255);  // child clipped
    ExpectNear(At(60, 95), 0, 0, 255);
}

TEST_F(DesktopBackendTest, SpritesDrawTheirPartOfTheTexture) {
    const Ref<Texture2D> texture = Texture2D::Create(4, 1, TextureFormat::RGBA32, false);
    texture->SetPixels32(
        std::vector<Color32>{{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}});
    texture->Apply();
    const Ref<Image> image = MakeImage(Vector2(60, 60), Vector2(80, 20), Color(1, 1, 1, 1));
    image->sprite = Sprite::Create(texture, Rect(0, 0, 4, 1));
    Frame();
    // Four texels over 80 pixels are 20 pixels each, starting at x = 20. The probes sit in the
    // middle of the first and the last texel, away from the change of colour at x = 60, where
    // filtering could blend.
    ExpectNear(At(30, 60), 255, 0, 0);
    ExpectNear(At(90, 60), 0, 255, 0);
    // Changed and applied again: uploaded again.
    texture->SetPixels32(std::vector<Color32>(4, Color32{255, 255, 255, 255}));
    texture->Apply();
    Frame();
    ExpectNear(At(30, 60), 255, 255, 255);
}

TEST_F(DesktopBackendTest, TextDrawsItsGlyphsInsideItsRect) {
    // Alpha 0 hides the image itself, so that only glyphs can put red into the picture; the
    // background has none.
    const Ref<Image> box = MakeImage(Vector2(80, 60), Vector2(120, 40), Color(1, 1, 1, 0));
    const Ref<Text> text = box->gameObject()->AddComponent<Text>();
    text->color = Color(1, 1, 1, 1);
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
    text->SetText("HELLO HELLO HELLO HELLO");  // wraps onto a second line, cut by the rect
    Frame();
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // ReadFrame gives the top row first with four bytes per pixel, so y counted from the
            // bottom is row h - 1 - y. Pixels less than half covered by a glyph are not counted.
            const unsigned char red = rgba[(std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4u];
            if (red < 128) continue;
            (x >= 20 && x < 140 && y >= 40 && y < 80 ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

// Bullets, dashes, ellipses and the euro sign have glyphs of their own, not the "?" of a
// character the font lacks.
TEST_F(DesktopBackendTest, PunctuationBeyondLatinDrawsItsOwnGlyph) {
    const Ref<Image> box = MakeImage(Vector2(60, 60), Vector2(80, 80), Color(1, 1, 1, 0));
    const Ref<Text> text = box->gameObject()->AddComponent<Text>();
    text->color = Color(1, 1, 1, 1);
    text->fontSize = 60;
    text->alignment = TextAnchor::MiddleCenter;
    // Draws one character and returns which pixels of the box are covered. The area is the same
    // for each call, so two results can be compared pixel by pixel.
    const auto inkOf = [&](const char* character) {
        text->SetText(character);
        Frame();
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return one.
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        std::vector<bool> ink;
        for (int y = 20; y < 100 && y < h; ++y)
            for (int x = 20; x < 100 && x < w; ++x)
                ink.push_back(rgba[(std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4u] > 128);
        return ink;
    };
    const std::vector<bool> unknown = inkOf("?");
    // The question mark must really be drawn: against an empty picture, any ink at all would pass
    // as a different glyph.
    ASSERT_GT(std::count(unknown.begin(), unknown.end(), true), 20);
    for (const char* character : {"\u2022", "\u2013", "\u2026", "\u20AC"}) {
        SCOPED_TRACE(character);
        const std::vector<bool> ink = inkOf(character);
        // A lower limit than for the question mark, since a bullet or a dash covers far fewer
        // pixels.
        EXPECT_GT(std::count(ink.begin(), ink.end(), true), 5) << "it draws";
        EXPECT_NE(ink, unknown) << "and not as the question mark";
    }
}

TEST_F(DesktopBackendTest, TextsMeasureWithTheFontWhileTheWindowIsOpen) {
    const auto width = [](const char* text) { return TextMetrics::Measure(text, 20, 1, 0).width; };
    // A proportional font is what makes four narrow letters shorter than four wide ones; after
    // Stop() below, both have the same width.
    EXPECT_LT(width("iiii"), width("WWWW"));
    EXPECT_GT(width("iiii"), 0.0f);
    // "WW WW" wraps at the space when the line holds only one word.
    EXPECT_FLOAT_EQ(TextMetrics::Measure("WW WW", 20, 1, width("WW") + 1).height, 2 * 20 * 1.2f);
    // Stopping has to come after the measurements above, which depend on the font.
    DesktopBackend::Stop();
    EXPECT_FLOAT_EQ(width("iiii"), width("WWWW"));  // fixed proportions again
}

TEST_F(DesktopBackendTest, AMouseClickOnAButtonRunsItsListener) {
    const Ref<Image> image = MakeImage(Vector2(60, 60), Vector2(60, 40), Color(1, 1, 1, 1));
    const Ref<Button> button = image->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Draws once before the click, so that the button is in place when the events arrive.
    Frame();
    // The window's y runs down from the top.
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = 60;
        event.button.y = height - 60;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on failure. Press and release go into separate frames.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Frame();
    }
    // An extra frame without input: the count must still be one, so a click may not run its
    // listener again.
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopBackendTest, TheCloseButtonQuitsTheEngine) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Frame();
    EXPECT_TRUE(Engine::IsQuitting());
}

TEST_F(DesktopBackendTest, ScreenshotsArePngFilesOfTheFrame) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "truckgame_platform_shot.png";
    // A file left by an earlier run must not pass for this one's.
    std::filesystem::remove(file);
    MakeImage(Vector2(20, 20), Vector2(10, 10), Color(1, 0, 0, 1));
    Frame();
    ASSERT_TRUE(DesktopBackend::WriteScreenshot(file));
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(file));
    FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
    std::fclose(in);
    std::filesystem::remove(file);
    // The 2 x 2 size is only a start; LoadImage has to replace it with the size of the picture.
    const Ref<Texture2D> decoded = Texture2D::Create(2, 2);
    ASSERT_TRUE(decoded->LoadImage(bytes));
    EXPECT_EQ(decoded->width(), width);
    EXPECT_EQ(decoded->height(), height);
    // The red square covers 15 to 25 on both axes. A picture stored upside down would show the
    // blue background here.
    const Color c = decoded->GetPixel(20, 20);  // rows bottom first
    EXPECT_NEAR(c.r, 1.0f, 0.01f);
    EXPECT_NEAR(c.b, 0.0f, 0.01f);
    // A folder that does not exist must give false, not an exception.
    EXPECT_FALSE(DesktopBackend::WriteScreenshot("/nonexistent-folder/shot.png"));
}

}  // namespace
