/*
 * Supplies a test fixture that draws user interface into a hidden window and reads the pixels
 * back. SetUp starts the desktop backend and builds a camera, an event system and an overlay
 * canvas; tests then add images, run a frame and compare single pixels with expected colours.
 * Screen coordinates count from the bottom-left corner throughout, and At converts them to the row
 * order of the frame it reads. Where the backend cannot start, the test is skipped.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "tests/engine/platform/GlDriver.h"

// Colour channels from 0 to 255, held as int so that -1 can stand for a pixel outside the frame.
struct Pixel {
    int r, g, b, a;
};

// A hidden window over a camera clearing to blue and one overlay canvas whose units are the
// window's pixels (origin bottom-left).
class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        KeepGlDriverMapped();
        Engine::Reset();
        DesktopBackend::Options options;
        options.hidden = true;
        options.sound = false;  // the sound output has its own tests
        if (!DesktopBackend::Start(options)) GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
        // Read only after the backend has started, so that they are the size of the actual window.
        width = Screen::Width();
        height = Screen::Height();
        const Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 1, 1);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        const Ref<GameObject> object = GameObject::Create("Canvas");
        object->AddComponent<RectTransform>();
        canvas = object->AddComponent<Canvas>();
        object->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override {
        // The backend stops first, while the engine's state still exists, and the reset follows.
        DesktopBackend::Stop();
        Engine::Reset();
        Screen::Reset();
    }

    // An image of `size` pixels centred on the screen point; `parentOrigin` is the screen point of
    // the parent's bottom-left corner (a canvas's is 0, 0).
    Ref<Image> MakeImage(Vector2 centre, Vector2 size, Color color, Ref<Transform> parent = {},
                         Vector2 parentOrigin = {}) {
        if (!parent) parent = canvas->transform();
        const Ref<GameObject> object = GameObject::Create("Image", parent);
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        // Both anchors on the parent's bottom-left corner make the position count from that corner
        // and the size delta equal the size itself.
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(0, 0));
        // Turns a screen point into one relative to the parent: centre (120, 80) in a parent whose
        // corner is at (100, 50) gives (20, 30).
        rect->SetAnchoredPosition(centre - parentOrigin);
        rect->SetSizeDelta(size);
        const Ref<Image> image = object->AddComponent<Image>();
        image->color = color;
        return image;
    }

    Pixel At(int x, int y) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        // The frame's rows run from the top down while y counts up from the bottom, so in a frame
        // 600 high y = 0 is row 599. Each pixel takes four bytes.
        const std::size_t i = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4u;
        // Also covers a failed read, which leaves the buffer empty.
        if (i + 3 >= rgba.size()) return {-1, -1, -1, -1};
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    // Objects made or changed by a test show up in At only after a frame has been drawn.
    static void Frame() { Engine::Tick(1.0f / 60.0f); }

    // Allows 2 steps per channel for rounding; alpha is not compared.
    static void ExpectNear(Pixel p, int r, int g, int b) {
        EXPECT_NEAR(p.r, r, 2);
        EXPECT_NEAR(p.g, g, 2);
        EXPECT_NEAR(p.b, b, 2);
    }

    int width = 0, height = 0;
    Ref<Canvas> canvas;
};
