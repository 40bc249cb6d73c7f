/*
 * Drives a button, sliders and a group of toggles through simulated touches and through their
 * setters, and records what their listeners receive. The expected counts and value lists therefore
 * pin down both the resulting state and how often a change is reported. Each test builds its
 * widgets on the fixture's canvas, where positions are screen pixels, so the touch points can be
 * worked out from the centre and size of a widget.
 */
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

struct Counter {
    int clicks = 0;
};

}  // namespace

TEST_F(UiTest, ButtonClicksOnlyWhenPressedAndReleasedOnItWhileInteractable) {
    const Ref<RectTransform> rect = MakeImage("Button", {300, 300}, {200, 100});
    const Ref<Button> button = rect->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    finger.ClickOn(*rect);
    EXPECT_EQ(clicks, 1);

    // The button covers x 200..400 and y 250..350. The press lands on its centre and the release
    // at (900, 900) is well outside.
    finger.Press({300, 300});
    finger.MoveTo({900, 900});
    finger.Release();
    EXPECT_EQ(clicks, 1) << "released elsewhere: no click";

    button->SetInteractable(false);
    finger.ClickOn(*rect);
    EXPECT_EQ(clicks, 1) << "a non-interactable button does nothing";
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    button->Press();
    EXPECT_EQ(clicks, 1) << "not even from code";

    // The button's own flag is restored first, so that the group alone can block the next click.
    button->SetInteractable(true);
    // The group sits on the canvas, an ancestor of the button, so this checks that the flag is
    // looked up through the parents.
    const Ref<CanvasGroup> group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    finger.ClickOn(*rect);
    EXPECT_EQ(clicks, 1) << "an alpha group above that is not interactable disables it too";
    group->interactable = true;
    finger.ClickOn(*rect);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ButtonTintFollowsPressAndDisabledStates) {
    const Ref<RectTransform> rect = MakeImage("Button", {300, 300}, {200, 100});
    const Ref<Button> button = rect->gameObject()->AddComponent<Button>();
    const Ref<Image> image = rect->GetComponent<Image>();
    // The finger stays down here, since the pressed tint has to be read before the release.
    finger.PressOn(*rect);
    EXPECT_EQ(image->tint, button->colors.pressedColor);
    finger.Release();
    button->SetInteractable(false);
    EXPECT_EQ(image->tint, button->colors.disabledColor);
    EXPECT_EQ(image->color, Color::white) << "the graphic's own colour is left alone";
}

TEST_F(UiTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    const Ref<Slider> slider = GameObject::Create("Slider", canvas->transform())->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // Raising the maximum leaves the value alone and so must not notify: the first entry expected
    // in the list is 3.7.
    slider->SetMaxValue(10);
    slider->SetValue(3.7f);
    slider->SetValue(3.7f);
    // Stores 5 silently. The next reported value is then 10, from the clamped 42.
    slider->SetValueWithoutNotify(5);
    EXPECT_EQ(slider->value(), 5);
    slider->SetValue(42);
    EXPECT_EQ(slider->value(), 10) << "clamped to the range";
    // The value is 10 at this point, already whole, so the switch adds no entry to the list.
    slider->SetWholeNumbers(true);
    // A tie tells the rounding rules apart: half to even gives 2, where half up would give 3.
    slider->SetValue(2.5f);
    EXPECT_EQ(slider->value(), 2) << "whole numbers round half to even";
    EXPECT_EQ(seen, (std::vector<float>{3.7f, 10, 2})) << "one notification per change; none without notify";
}

TEST_F(UiTest, SliderFollowsThePointerAlongItsArea) {
    // The slider is 400 wide around x = 540, so it runs from 340 to 740. The touch points below
    // are counted from these edges.
    const Ref<RectTransform> area = MakeImage("Slider", {540, 500}, {400, 40});
    const Ref<Slider> slider = area->gameObject()->AddComponent<Slider>();
    const Ref<RectTransform> fillArea = MakeRect("FillArea", area, {0, 0}, {0, 0});
    // Anchors at opposite corners with a zero size delta stretch the fill area over the whole
    // slider. The fill has no size of its own either; its reach is read from its anchors.
    fillArea->SetAnchorMin({0, 0});
    fillArea->SetAnchorMax({1, 1});
    const Ref<RectTransform> fill = MakeRect("Fill", fillArea, {0, 0}, {0, 0});
    slider->fillRect = fill;
    slider->SetMaxValue(100);

    // x = 440 is 100 past the left edge: 100 / 400 of the range 0..100 is 25.
    finger.Press({540 - 200 + 100, 500});
    EXPECT_NEAR(slider->value(), 25, 1e-3f) << "a press jumps to the pointer";
    // x = 640 is 300 past the left edge, which gives 75.
    finger.MoveTo({540 + 100, 500});
    EXPECT_NEAR(slider->value(), 75, 1e-3f) << "and the drag follows at once (no threshold)";
    // Far beyond the right edge at 740, so the value stops at the maximum.
    finger.MoveTo({2000, 500});
    EXPECT_NEAR(slider->value(), 100, 1e-3f);
    finger.Release();
    EXPECT_NEAR(fill->anchorMax().x, 1.0f, 1e-5f) << "the fill reaches the value";

    slider->direction = Slider::Direction::RightToLeft;
    // The same point as the first press, now measured from the right edge: (740 - 440) / 400 gives
    // 75.
    finger.Click({540 - 200 + 100, 500});
    EXPECT_NEAR(slider->value(), 75, 1e-3f) << "reversed direction counts from the right";
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
    const Ref<ToggleGroup> group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Ref<Toggle>> toggles;
    std::vector<Ref<RectTransform>> rects;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        // Centres at x = 200, 400 and 600 with a width of 100 keep the toggles apart, so a click
        // reaches just one.
        rects.push_back(MakeImage("T" + std::to_string(i), {200.0f + 200 * i, 300}, {100, 100}));
        toggles.push_back(rects.back()->gameObject()->AddComponent<Toggle>());
        toggles.back()->SetGroup(group);
        // The index is captured by value, as the loop variable is gone when the listener runs.
        toggles.back()->onValueChanged.AddListener([&changes, i](bool) { ++changes[i]; });
    }
    // No toggle has been turned on yet. This call switches on the first one with a notification,
    // which is one of the two changes counted for it; the other comes when the third toggle takes
    // over.
    group->EnsureValidState();
    EXPECT_TRUE(toggles[0]->isOn()) << "a group that must keep one turns the first on";

    finger.ClickOn(*rects[2]);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    finger.ClickOn(*rects[2]);
    EXPECT_TRUE(toggles[2]->isOn()) << "clicking the only toggle on cannot switch it off";

    // Turning a toggle on silently still enforces the group's rule: the third goes off, and its
    // count stays at 1.
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_EQ(changes, (std::vector<int>{2, 0, 1})) << "without notify neither toggle reports";

    group->allowSwitchOff = true;
    // The second toggle is the one that is on, so this click asks to switch off the last.
    finger.ClickOn(*rects[1]);
    EXPECT_FALSE(group->AnyTogglesOn()) << "with switching off allowed the last one turns off";
}
