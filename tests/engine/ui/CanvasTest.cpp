/*
 * Runs whole frames to check how a root canvas fits the screen and how fed input reaches a button.
 * A new screen size, scaler setting or input event is picked up by Frame, so the tests change
 * something, call Frame and only then read the result. Positions are in screen pixels with y
 * pointing up.
 */
#include "UiFixture.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"

class CanvasTest : public UiTest {
protected:
    // The reported screen size is static and would carry over into later tests, so it is reset
    // before the base fixture tears down.
    void TearDown() override {
        Screen::Reset();
        UiTest::TearDown();
    }
};

TEST_F(CanvasTest, RootCanvasFillsTheScreenAtTheScalersFactor) {
    Screen::ReportSize(2160, 1080, 400);
    const Ref<CanvasScaler> scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 540};
    // A match of 1 uses the height alone: 1080 / 540 = 2. The width ratio, 2160 / 1080, is also 2,
    // so the root comes out at exactly the design size.
    scaler->matchWidthOrHeight = 1.0f;
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    const Ref<RectTransform> root = canvas->rectTransform();
    EXPECT_EQ(root->rect().Size(), Vector2(1080, 540)) << "the design size in canvas units";
    // A corner anchored child lands on the screen corner.
    const Ref<RectTransform> corner = MakeRect("Corner", root, {0, 0}, {10, 10});
    // With anchors and pivot all at (1, 1) and no offset, the child's local origin is its own top
    // right corner, so transforming (0, 0, 0) gives the place of that corner on screen.
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    corner->SetPivot({1, 1});
    const Vector3 topRight = corner->TransformPoint({0, 0, 0});
    EXPECT_NEAR(topRight.x, 2160, 1e-3f);
    EXPECT_NEAR(topRight.y, 1080, 1e-3f);

    Screen::ReportSize(1080, 2340, 400);
    Frame();
    // The height is still matched, so the factor becomes 2340 / 540, about 4.33, and the root is
    // again 540 units high.
    EXPECT_EQ(root->rect().height, 2340 / canvas->scaleFactor()) << "a resized screen refits the canvas";
}

TEST_F(CanvasTest, AScalerThatFollowsTheOrientationKeepsAnUprightDesignAtItsSizeWhenTheScreenTurns) {
    const Ref<CanvasScaler> scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 2340};
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    const Ref<RectTransform> root = canvas->rectTransform();
    Screen::ReportSize(1755, 810, 400);
    Frame();
    // Expand takes the smaller of 1755 / 1080 = 1.625 and 810 / 2340 = 0.346, so the upright
    // design shrinks to fit its height.
    EXPECT_NEAR(canvas->scaleFactor(), 810.0f / 2340.0f, 1e-5f) << "the plain rule shrinks the design";

    scaler->followOrientation = true;
    Frame();
    // The reference now counts as 2340 x 1080, and both ratios agree: 1755 / 2340 and 810 / 1080
    // are 0.75. The root therefore measures 1755 / 0.75 = 2340 by 810 / 0.75 = 1080 units.
    EXPECT_NEAR(canvas->scaleFactor(), 0.75f, 1e-5f);
    EXPECT_NEAR(root->rect().width, 2340, 1e-2f);
    EXPECT_NEAR(root->rect().height, 1080, 1e-2f);
    EXPECT_NEAR(root->position().x, 1755 * 0.5f, 1e-3f) << "centred on the screen";

    Screen::ReportSize(810, 1755, 400);  // turned back upright
    Frame();
    // Screen and design are both upright again, so nothing is swapped, and 810 / 1080 gives the
    // same 0.75 as before the turn.
    EXPECT_NEAR(canvas->scaleFactor(), 0.75f, 1e-5f);
    EXPECT_NEAR(root->rect().width, 1080, 1e-2f);
}

// A canvas stretched over a plain parent rectangle (as a scene groups its canvases under one
// object) still covers exactly the screen, not the screen plus the parent's size.
TEST_F(CanvasTest, ARootCanvasUnderAPlainRectangleFitsTheScreen) {
    const Ref<GameObject> group = GameObject::Create("Group");
    group->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    const Ref<GameObject> object = GameObject::Create("Console", group->transform());
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    // Anchors from (0, 0) to (1, 1) would normally tie the size to the 100 x 100 parent; a root
    // canvas must take the screen's size instead.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    object->AddComponent<Canvas>();
    Frame();
    const auto corners = rect->GetWorldCorners();
    // Index 0 is the bottom left corner and index 2 the one opposite, so these two pin down the
    // whole rectangle.
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
    EXPECT_NEAR(corners[0].y, 0, 1e-3f);
    EXPECT_NEAR(corners[2].x, 1080, 1e-3f);
    EXPECT_NEAR(corners[2].y, 2340, 1e-3f);
}

TEST_F(CanvasTest, TouchesAndTheMouseFromInputReachWidgets) {
    const Ref<RectTransform> rect = MakeImage("Button", {300, 300}, {200, 100});
    const Ref<Button> button = rect->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // The button spans x 200 to 400 and y 250 to 350, so this point is inside it and (900, 900)
    // further down is not.
    Input::FeedMousePosition({310, 290});
    Frame();
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted) << "the mouse hovers";
    // Press and release are each followed by a frame, so the button passes through both before the
    // clicks are counted.
    Input::FeedMouseButton(0, true);
    Frame();
    Input::FeedMouseButton(0, false);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected) << "a click selects it";

    Input::FeedMousePosition({900, 900});
    Input::FeedMouseButton(0, true);
    Frame();
    Input::FeedMouseButton(0, false);
    Frame();
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Normal)
        << "the mouse left it and a press on nothing cleared the selection";

    // The mouse still rests at (900, 900) with its button up, so the Pressed state can only come
    // from this finger. The id 3 ties the later release to this touch.
    Input::FeedTouchDown(3, {300, 300});
    Frame();
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    Input::FeedTouchUp(3);
    Frame();
    EXPECT_EQ(clicks, 2) << "a finger clicks too (touches take over from the mouse)";
}
