/*
 * Draws a consent dialog in a hidden window and checks the pixels to see that its parts can be
 * told apart. The set-up starts the graphics backend, points the asset folder at the project's
 * assets and loads a scene whose UI manager refers to the dialog template. The test then creates
 * the dialog, steps frames, reads one frame back and compares the area of each part with a colour
 * sampled from the panel or button behind it. Positions come from the live rectangles, so moving a
 * part within the template needs no change here. Without a suitable display the test is skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"
#include "foundation/NewConsentWindow.h"
#include "foundation/UIManager.h"
#include "foundation/WindowTypes.h"
#include "tests/engine/platform/GlDriver.h"

using namespace Orvex;

namespace {

// The game's real dialog template on a dialog canvas scaled as the game's scenes scale it.
const char* const Scene = R"({"objects": [
 {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
 {"name": "UI", "components": [
   {"type": "UIManager", "fields": {"currentOrientation": "Portrait",
     "consentWindowTemplate": {"$asset": "Dialogs/NewConsentWindow"},
     "consentCanvas": {"$ref": "Dialogs", "$component": "Canvas"}}}]},
 {"name": "Dialogs", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 100}},
   {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
     "referenceResolution": {"x": 1080, "y": 2340}, "screenMatchMode": "Expand"}},
   {"type": "GraphicRaycaster"}]}
]})";

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool Differs(Pixel other) const {
        // Adds up the differences of the three channels, so slight shading does not count. Black
        // against (20, 20, 20) gives 60 and is still the same; (21, 20, 20) gives 61 and differs.
        return std::abs(r - other.r) + std::abs(g - other.g) + std::abs(b - other.b) > 60;
    }
};

// A window frame read back, addressed in screen pixels (origin bottom-left, as the canvases).
struct Frame {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    // Points outside the window are moved to its nearest edge, so a box that hangs over the edge
    // can still be read. The frame must not be empty, because the limits would then be reversed;
    // the test checks the width before calling this.
    Pixel At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        // The rows are stored from the top down with four bytes per pixel, while y counts upwards.
        // In a frame 100 high, y = 0 reads row 99.
        const std::size_t i = (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// A rectangle of the screen, in pixels.
struct Box {
    int left, bottom, right, top;
};

Box ScreenBox(const Ref<Transform>& transform) {
    const auto* rect = dynamic_cast<const RectTransform*>(transform.Get());
    // A missing transform or one without a rectangle gives an empty box. Nothing is counted in it,
    // so the comparisons that follow fail instead of crashing.
    if (rect == nullptr) return {0, 0, 0, 0};
    const auto corners = rect->GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right. World units are taken as pixels,
    // which holds only while the canvas is drawn straight onto the screen.
    return {int(corners[0].x), int(corners[0].y), int(corners[2].x), int(corners[2].y)};
}

// How many pixels inside the box differ clearly from `reference`.
int CountDiffering(const Frame& frame, Box box, Pixel reference) {
    // The right and top edges are excluded, so a box 10 by 5 checks exactly 50 pixels.
    int count = 0;
    for (int y = box.bottom; y < box.top; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (frame.At(x, y).Differs(reference)) ++count;
    return count;
}

class ConsentWindowDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeepGlDriverMapped();
        TypeRegistry::Global().Use(RegisterWindowTypes);
        Engine::Reset();
        DesktopBackend::Options options;
        options.hidden = true;
        options.sound = false;
        // Skipping returns from here at once and leaves `previousAssets` empty. TearDown still
        // runs, which is why it tests for that before restoring the folder.
        if (!DesktopBackend::Start(options)) GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
        previousAssets = Folders::Assets();
        // Has to come before the scene is loaded, because the dialog template is found by its
        // asset name.
        Folders::SetAssets(std::string(TRUCKGAME_SOURCE_DIR) + "/assets");
        AssetSystem::Install();
        const SceneDataResult result = SceneData::LoadScene(Json::parse(Scene), "fixture.json");
        ASSERT_TRUE(result.Ok()) << result.ErrorText();
        const Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        // A known black background lets the test count panel pixels as those that are not black.
        camera->backgroundColor = Color(0, 0, 0, 1);
        Engine::Tick(1.0f / 60.0f);
    }
    void TearDown() override {
        DesktopBackend::Stop();
        Engine::Reset();
        Screen::Reset();
        if (!previousAssets.empty()) Folders::SetAssets(previousAssets);
    }

    static Frame Read() {
        Frame frame;
        EXPECT_TRUE(DesktopBackend::ReadFrame(frame.rgba, frame.width, frame.height));
        return frame;
    }

    std::filesystem::path previousAssets;
};

TEST_F(ConsentWindowDrawingTest, TitleTextAndButtonsStandOutFromThePanel) {
    const Ref<UIManager> manager = UIManager::Instance();
    ASSERT_TRUE(manager);
    // Accepts whatever arguments a button passes to its callback; no button is pressed here, only
    // drawn.
    const auto nothing = [](auto&&...) {};
    const Ref<NewConsentWindow> dialog = manager->CreateConsentWindow(
        "Portrait", "Do you want to play in portrait?", NewConsentWindow::DisablingOptions::AnySelected,
        nullptr, {{"Yes", nothing}, {"No", nothing}});
    ASSERT_TRUE(dialog);
    // The read-back returns what has been drawn, so the dialog needs frames of its own after it is
    // created.
    Engine::Tick(1.0f / 60.0f);
    Engine::Tick(1.0f / 60.0f);
    const Frame frame = Read();
    ASSERT_GT(frame.width, 0);

    const Ref<Transform> panel = dialog->transform()->Find("ConsentP/Panel");
    ASSERT_TRUE(panel);
    const Box panelBox = ScreenBox(panel);
    // Sampled three pixels in from the corner, past the outermost edge. This relies on no text or
    // button reaching that corner of the panel.
    const Pixel panelColour = frame.At(panelBox.left + 3, panelBox.bottom + 3);
    // Asks for more than half of the panel's area, which leaves room for dark text or rounded
    // corners.
    EXPECT_GT(CountDiffering(frame, panelBox, Pixel{0, 0, 0}),
              (panelBox.right - panelBox.left) * (panelBox.top - panelBox.bottom) / 2)
        << "the panel is drawn over the black background";

    struct Part {
        const char* path;
        const char* what;
    };
    for (const Part& part :
         {Part{"ConsentP/Panel/Title", "the title"}, Part{"ConsentP/Panel/Description", "the question"}}) {
        SCOPED_TRACE(part.what);
        const Ref<Transform> text = dialog->transform()->Find(part.path);
        ASSERT_TRUE(text);
        // Letters cover little of their box, so a handful of pixels is enough; text in the panel's
        // own colour would count none.
        EXPECT_GT(CountDiffering(frame, ScreenBox(text), panelColour), 10)
            << "its letters are not drawn in the panel's colour";
    }
    for (const char* button : {"ConsentP/Panel/Buttons/Button0", "ConsentP/Panel/Buttons/Button1"}) {
        SCOPED_TRACE(button);
        const Ref<Transform> object = dialog->transform()->Find(button);
        ASSERT_TRUE(object);
        ASSERT_TRUE(object->gameObject()->activeSelf());
        const Box box = ScreenBox(object);
        const int area = (box.right - box.left) * (box.top - box.bottom);
        ASSERT_GT(area, 0);
        // More than half of the button must stand out from the panel, so a visible label on an
        // invisible button is not enough.
        EXPECT_GT(CountDiffering(frame, box, panelColour), area / 2) << "the button shows on the panel";
        // The label is compared with the button's own fill, taken near its corner, since a label
        // in that colour would still pass the check above.
        const Pixel fill = frame.At(box.left + 2, box.bottom + 2);
        EXPECT_GT(CountDiffering(frame, box, fill), 10) << "its label shows on the button";
    }
}

}  // namespace
