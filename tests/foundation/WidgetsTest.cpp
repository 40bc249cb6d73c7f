/*
 * Drives the widgets in small JSON scenes, by simulated presses or direct calls, and compares what
 * they then show with what they raised. A test loads its scene, attaches listeners that write to a
 * shared event list or a counter, and then acts. Several listeners also note the marks or label at
 * the moment they are called, which pins down whether the display changes before or after the
 * event. Animated changes are followed by stepping frames, either for a set time or until the
 * display changes. The switch tests build on the same fixture and compare the whole appearance as
 * one value.
 */
#include "WidgetFixture.h"
#include "engine/core/Color32.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/ButtonGroup.h"
#include "foundation/CustomSlider.h"
#include "foundation/LoadBarAnimate.h"
#include "foundation/ModeButton.h"
#include "foundation/SwitchToggleButton.h"

using namespace Orvex;

namespace {

// A canvas with a group of three options (A, B, C), each a button with a background and a mark
// shown while selected.
const char* const GroupScene = R"({"objects": [
 {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
 {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
   {"name": "Group", "components": [{"type": "RectTransform"}, {"type": "ButtonGroup", "fields": {
      "selectedOption": "%SELECTED%", "options": [
      {"optionName": "A", "button": {"$ref": "Canvas/A", "$component": "Button"},
       "enableOnSelected": {"$ref": "Canvas/A/Mark"}, "backgroundImage": {"$ref": "Canvas/A", "$component": "Image"},
       "bakcgroundColor": {"r": 10, "g": 10, "b": 10, "a": 255}, "backgroundSelectedColor": {"r": 200, "g": 0, "b": 0, "a": 255}},
      {"optionName": "B", "button": {"$ref": "Canvas/B", "$component": "Button"},
       "enableOnSelected": {"$ref": "Canvas/B/Mark"}, "backgroundImage": {"$ref": "Canvas/B", "$component": "Image"},
       "bakcgroundColor": {"r": 20, "g": 20, "b": 20, "a": 255}, "backgroundSelectedColor": {"r": 0, "g": 200, "b": 0, "a": 255}},
      {"optionName": "C", "button": {"$ref": "Canvas/C", "$component": "Button"},
       "enableOnSelected": {"$ref": "Canvas/C/Mark"}}]}}]},
   {"name": "A", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": {"x": -300, "y": 0}, "sizeDelta": {"x": 200, "y": 100}}},
      {"type": "Image"}, {"type": "Button"}], "children": [{"name": "Mark", "components": [{"type": "RectTransform"}]}]},
   {"name": "B", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": {"x": 0, "y": 0}, "sizeDelta": {"x": 200, "y": 100}}},
      {"type": "Image"}, {"type": "Button"}], "children": [{"name": "Mark", "components": [{"type": "RectTransform"}]}]},
   {"name": "C", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": {"x": 300, "y": 0}, "sizeDelta": {"x": 200, "y": 100}}},
      {"type": "Image"}, {"type": "Button"}], "children": [{"name": "Mark", "components": [{"type": "RectTransform"}]}]}]}
]})";

// Works on a copy, so the template stays reusable. The 10 is the length of the placeholder with
// both percent signs; a renamed placeholder needs a new length, or the JSON breaks. The
// replacement lands inside existing quotes, so it must be plain text.
std::string WithSelection(const std::string& selected) {
    std::string scene = GroupScene;
    scene.replace(scene.find("%SELECTED%"), 10, selected);
    return scene;
}

class WidgetsTest : public WidgetTest {
protected:
    // The object and its rectangle are used unchecked, so the path must name an existing object
    // that has a RectTransform.
    void Click(const std::string& path) { finger.ClickOn(*FindAny(path)->GetComponent<RectTransform>()); }
    // One character per option, in the order A, B, C: "-B-" means only B's mark is active. Two
    // marks shown at once would appear as "AB-", so a single comparison also proves that the
    // others are hidden.
    std::string Marks() {
        std::string shown;
        for (const char* option : {"A", "B", "C"})
            shown += Active(std::string("Canvas/") + option + "/Mark") ? option : "-";
        return shown;
    }
    // Converting to byte channels lets the tests compare with the whole numbers used in the scene
    // data instead of allowing for float error.
    static Color32 ColorOf(const std::string& path) { return Color32(Find<Image>(path)->color); }
    static std::string Text_(const std::string& path) { return Find<Text>(path)->text(); }

    // Filled by the listeners the tests attach, in the order they are called. The framework builds
    // a new fixture for each test, so it starts empty.
    std::vector<std::string> events;
};

}  // namespace

TEST_F(WidgetsTest, ButtonGroupSelectsByPressAndRaisesOnlyTheNewOptionAfterRefreshing) {
    Load(WithSelection("").c_str());
    const Ref<ButtonGroup> group = Find<ButtonGroup>("Canvas/Group");
    EXPECT_EQ(group->selectedOption()->optionName, "A") << "none stored: the first";
    EXPECT_EQ(Marks(), "A--");
    EXPECT_EQ(ColorOf("Canvas/A"), Color32(200, 0, 0, 255));
    EXPECT_EQ(ColorOf("Canvas/B"), Color32(20, 20, 20, 255));
    for (int i = 0; i < 3; ++i) {
        // `i` is captured by value because the listener outlives the loop. Marks() is evaluated
        // when the event is raised, not when the listener is attached, so the text shows whether
        // the group had already refreshed. For i = 1 the letter is 'A' + 1, which is B.
        group->options[i].onSelected.AddListener(
            [this, i] { events.push_back(std::string(1, char('A' + i)) + " raised with marks " + Marks()); });
    }
    Frame();

    Click("Canvas/B");
    // Comparing the whole list also proves that A, which has just lost the selection, raised
    // nothing.
    EXPECT_EQ(events, std::vector<std::string>{"B raised with marks -B-"});
    EXPECT_EQ(ColorOf("Canvas/A"), Color32(10, 10, 10, 255));
    EXPECT_EQ(ColorOf("Canvas/B"), Color32(0, 200, 0, 255));

    Click("Canvas/B");
    EXPECT_EQ(events.size(), 1u) << "the selected option's button raises nothing";

    // C has neither a background image nor colours in the scene, so this press also covers an
    // option with those references left empty.
    Click("Canvas/C");
    EXPECT_EQ(Marks(), "--C") << "an option without a background still shows its mark";
    EXPECT_EQ(events.back(), "C raised with marks --C");
}

TEST_F(WidgetsTest, ButtonGroupKeepsASelectionMadeBeforeItStarted) {
    std::string scene = WithSelection("A");
    // The 18 is the length of the searched text, including the space after the comma. Loading the
    // group inactive holds back its start until SetActive(true) below, which leaves room to select
    // something first.
    scene.replace(scene.find(R"({"name": "Group", )"), 18, R"({"name": "Group", "active": false, )");
    Load(scene.c_str());
    const Ref<ButtonGroup> group = Find<ButtonGroup>("Canvas/Group");
    // The stored option is A, so C can only survive if starting the group respects a selection
    // that already exists.
    group->SelectWithoutNotify(std::string("C"));
    group->gameObject()->SetActive(true);
    ASSERT_TRUE(group->selectedOption());
    EXPECT_EQ(group->selectedOption()->optionName, "C") << "the start went back to the stored option";
    EXPECT_EQ(Marks(), "--C");
}

TEST_F(WidgetsTest, ButtonGroupRefusesIndexesOutsideTheOptionsAndIgnoresUnknownNames) {
    Load(WithSelection("B").c_str());
    const Ref<ButtonGroup> group = Find<ButtonGroup>("Canvas/Group");
    EXPECT_EQ(Marks(), "-B-") << "the stored selection";
    int raised = 0;
    // One counter serves all three options, so an event from the wrong option would be counted
    // too.
    for (auto& option : group->options) option.onSelected.AddListener([&] { ++raised; });

    struct Case {
        const char* why;
        std::function<void()> call;
        const char* marks;
        int raisedAfter;
        int errorsAfter;
    };
    // The rows run in order on one group, so each expects the totals so far and the marks left by
    // the row before. Only Select(3) adds an error; the unknown name and the refused
    // SelectWithoutNotify calls change nothing silently. The last two rows each raise one event,
    // taking the count from 0 to 2.
    const Case cases[] = {
        {"SelectWithoutNotify(5)", [&] { group->SelectWithoutNotify(5); }, "-B-", 0, 0},
        {"SelectWithoutNotify(-1)", [&] { group->SelectWithoutNotify(-1); }, "-B-", 0, 0},
        {"Select(3) is refused with an error", [&] { group->Select(3); }, "-B-", 0, 1},
        {"Select of an unknown name", [&] { group->Select(std::string("Z")); }, "-B-", 0, 1},
        {"SelectWithoutNotify by name", [&] { group->SelectWithoutNotify(std::string("C")); }, "--C", 0, 1},
        {"Select by index", [&] { group->Select(0); }, "A--", 1, 1},
        {"Select of an option", [&] { group->Select(&group->options[1]); }, "-B-", 2, 1},
    };
    // Anything logged while loading is dropped here, so the counts in the table start at zero.
    log.errors.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.call();
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_EQ(raised, c.raisedAfter);
        EXPECT_EQ(int(log.errors.size()), c.errorsAfter);
    }
}

namespace {

// A mode button with three options bound to NextOption, animating its icon.
const char* const ModeScene = R"({"objects": [
 {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
 {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
   {"name": "Mode", "components": [
     {"type": "RectTransform", "fields": {"sizeDelta": {"x": 300, "y": 100}}}, {"type": "Image"},
     {"type": "Button", "fields": {"onClick": [{"target": {"$ref": "Canvas/Mode", "$component": "ModeButton"}, "method": "NextOption"}]}},
     {"type": "ModeButton", "fields": {"button": {"$ref": "Canvas/Mode", "$component": "Button"},
       "label": {"$ref": "Canvas/Mode/Label", "$component": "Text"}, "icon": {"$ref": "Canvas/Mode/Icon", "$component": "Image"},
       "animateIconsOnSwitch": true, "selectedOptionIndex": 2,
       "options": [{"optionName": "Short"}, {"optionName": "Medium"}, {"optionName": "Long"}]}}],
    "children": [
     {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"raycastTarget": false}}]},
     {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]}]}]}
]})";

}  // namespace

TEST_F(WidgetsTest, ModeButtonWrapsRaisesAtOnceAndTakesNoPressWhileTheIconTurns) {
    Load(ModeScene);
    const Ref<ModeButton> mode = Find<ModeButton>("Canvas/Mode");
    const Ref<Button> button = Find<Button>("Canvas/Mode");
    const Ref<Transform> icon = FindAny("Canvas/Mode/Icon")->transform();
    EXPECT_EQ(Text_("Canvas/Mode/Label"), "Long");
    // Stores the label as it reads during the event. This is how the test tells that the event
    // comes before the label changes.
    mode->onOptionSelected.AddListener([this](std::string option) {
        events.push_back(option + " with label " + Text_("Canvas/Mode/Label"));
    });
    Frame();

    Click("Canvas/Mode");
    // Read only after the click has returned, so the times measured below can be off by a frame or
    // so; their tolerances allow for that.
    const float pressed = Time::time();
    // The scene starts at index 2, the last of three, so one step forward goes to 0. The index
    // changes at once, while the label still shows the old option.
    EXPECT_EQ(mode->selectedOptionIndex, 0) << "the last option wraps to the first";
    EXPECT_EQ(events, std::vector<std::string>{"Short with label Long"}) << "raised before the icon turns";
    Frame();  // the shrink starts
    EXPECT_FALSE(button->interactable());

    Click("Canvas/Mode");  // ignored: not interactable
    EXPECT_EQ(events.size(), 1u);

    // Shrink for 0.1 s, then the label changes and the icon grows back for 0.1 s.
    while (Text_("Canvas/Mode/Label") == "Long" && Time::time() < pressed + 1) Frame();
    // The loop above also gives up after one second, so a stuck animation fails here instead of
    // hanging the test. The tolerance is one and a half frames, 0.025 s.
    EXPECT_NEAR(Time::time() - pressed, 0.1f, 1.5f / 60);
    // The label is swapped when the icon is at its smallest. The bound is above zero because the
    // frame that swaps the label need not land exactly on scale 0.
    EXPECT_LT(icon->localScale().x, 0.2f);
    // The button stays blocked through the second half too; it is released only once the icon is
    // back at full size.
    EXPECT_FALSE(button->interactable());
    while (!button->interactable() && Time::time() < pressed + 1) Frame();
    // Two halves of 0.1 s each. The tolerance is wider, two and a half frames, because each half
    // can overrun its end by part of a frame.
    EXPECT_NEAR(Time::time() - pressed, 0.2f, 2.5f / 60);
    EXPECT_EQ(icon->localScale(), Vector3::one);
    EXPECT_EQ(Text_("Canvas/Mode/Label"), "Short");

    mode->SelectOption(1, false);
    EXPECT_EQ(Text_("Canvas/Mode/Label"), "Medium") << "without animation the label changes at once";
    log.errors.clear();
    // Valid indexes are 0 to 2, so 3 is the first one refused. The refusal logs one error, keeps
    // index 1 and raises no event, which is why the last event below is still the one for Medium.
    mode->SelectOption(3, false);
    EXPECT_EQ(mode->selectedOptionIndex, 1);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(events.back(), "Medium with label Short");
    // For the three options in this scene the result is 2, the highest valid index and not the
    // number of options. Loops and bounds that use it must allow for that.
    EXPECT_EQ(mode->OptionsLength(), 2);
}

TEST_F(WidgetsTest, ModeButtonFixIndexClampsIntoTheOptions) {
    Load(ModeScene);
    const Ref<ModeButton> mode = Find<ModeButton>("Canvas/Mode");
    const std::pair<int, int> cases[] = {{-4, 0}, {0, 0}, {2, 2}, {3, 2}, {99, 2}};
    for (const auto& [index, fixed] : cases) {
        // Written straight to the field, since SelectOption refuses an index outside the options
        // and could not set up the bad values. Below the range gives 0, and both 3 and 99 give 2,
        // the last index.
        mode->selectedOptionIndex = index;
        mode->FixIndex();
        EXPECT_EQ(mode->selectedOptionIndex, fixed) << index;
    }
}

namespace {

// A switch: its track (the switch's own image and rectangle), a knob and a label.
const char* const SwitchScene = R"({"objects": [
 {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
 {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
   {"name": "Switch", "components": [
     {"type": "RectTransform", "fields": {"sizeDelta": {"x": 200, "y": 80}}}, {"type": "Image"},
     {"type": "SwitchToggleButton", "fields": {"interactable": %INTERACTABLE%,
       "handleArea": {"$ref": "Canvas/Switch", "$component": "RectTransform"},
       "handle": {"$ref": "Canvas/Switch/Knob", "$component": "Image"},
       "background": {"$ref": "Canvas/Switch", "$component": "Image"},
       "labelText": {"$ref": "Canvas/Switch/Label", "$component": "Text"}}}],
    "children": [
     {"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]},
     {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"raycastTarget": false}}]}]}]}
]})";

// The placeholder stands without quotes in the JSON, so it must become a bare true or false. The
// 14 is its length with both percent signs.
std::string SwitchWith(bool interactable) {
    std::string scene = SwitchScene;
    scene.replace(scene.find("%INTERACTABLE%"), 14, interactable ? "true" : "false");
    return scene;
}

// Bundles all that the switch shows, so one comparison catches a part that was left behind when
// the others changed.
struct SwitchLook {
    Color32 track, knob, label;
    std::string text;
    bool operator==(const SwitchLook&) const = default;
};

// Used by the test framework to print a failed comparison. The channels are cast to int because
// bytes would print as characters. Alpha is compared but not printed, so two looks that differ
// only in alpha print the same.
std::ostream& operator<<(std::ostream& out, const SwitchLook& look) {
    auto c = [&](Color32 x) { out << int(x.r) << "," << int(x.g) << "," << int(x.b) << " "; };
    c(look.track);
    c(look.knob);
    c(look.label);
    return out << look.text;
}

// These must stay above the two looks: constants in one source file are initialised from top to
// bottom, and the looks copy them.
const Color32 Grey(128, 128, 128, 255), White(255, 255, 255, 255);
// The order is track, knob, label. Switching on exchanges grey and white between the track and the
// other two.
const SwitchLook OffLook{Grey, White, White, "Off"};
const SwitchLook OnLook{White, Grey, Grey, "On"};

}  // namespace

// Adds to the widget fixture a switch that each test starts itself, because whether it is
// interactable has to be in the scene before it loads.
class SwitchTest : public WidgetsTest {
protected:
    SwitchLook Look() {
        return {ColorOf("Canvas/Switch"), ColorOf("Canvas/Switch/Knob"),
                Color32(Find<Text>("Canvas/Switch/Label")->color), Text_("Canvas/Switch/Label")};
    }
    // Each test calls this first; until then `toggle` is empty. The listener is attached after
    // loading, so the list holds only changes the test makes.
    void Start(bool interactable) {
        Load(SwitchWith(interactable).c_str());
        toggle = Find<SwitchToggleButton>("Canvas/Switch");
        toggle->onSwitch.AddListener([this](bool on) { events.push_back(on ? "on" : "off"); });
        Frame();
    }
    Ref<SwitchToggleButton> toggle;
};

TEST_F(SwitchTest, APressFlipsTheSwitchAndItsColoursFollowOverTheTween) {
    Start(true);
    EXPECT_EQ(Look(), OffLook) << "shown at once when created";

    Click("Canvas/Switch");
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(events, std::vector<std::string>{"on"});
    EXPECT_EQ(Look().text, "On");
    // RunFor turns 0.07 s into 4 whole frames (4.2 rounded), which falls inside the tween. The
    // text has already changed above, since only the colours are animated.
    RunFor(0.07f);
    const Color32 midway = Look().track;
    EXPECT_GT(midway.r, Grey.r);
    EXPECT_LT(midway.r, White.r) << "on its way from grey to white";
    // Twelve more frames carry the tween past its end, so the colours can be compared exactly.
    RunFor(0.2f);
    EXPECT_EQ(Look(), OnLook);

    // The second argument applies the look at once, so no frames are needed before comparing. No
    // event is raised either: the list at the end holds only the press and the Switch() call.
    toggle->SetSwitchStateWithoutNotify(false, true);
    EXPECT_EQ(Look(), OffLook);
    toggle->Switch();
    RunFor(0.2f);
    EXPECT_EQ(Look(), OnLook);
    EXPECT_EQ(events, (std::vector<std::string>{"on", "on"}));
}

TEST_F(SwitchTest, ANonInteractableSwitchIgnoresPressesButFollowsCode) {
    Start(false);
    // While disabled and off, all three parts have colours of their own, unlike either normal
    // look; only the text matches the off state.
    const SwitchLook disabled{Color32(204, 204, 204, 255), Grey, Color32(102, 102, 102, 255), "Off"};
    EXPECT_EQ(Look(), disabled);

    Click("Canvas/Switch");
    // Time passes before the check so that a wrongly started tween would have changed something by
    // now.
    RunFor(0.2f);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_TRUE(events.empty());

    toggle->SetSwitchState(true);  // animated: to the on colours, never the disabled ones
    RunFor(0.2f);
    EXPECT_EQ(Look(), OnLook);
    toggle->SetSwitchState(false, true);  // immediate: the disabled colours
    EXPECT_EQ(Look(), disabled);
    EXPECT_EQ(events, (std::vector<std::string>{"on", "off"}));
}

TEST_F(SwitchTest, WithoutAKnobTheAnimatedRefreshLeavesTheColours) {
    Start(true);
    // Removed after the switch has started, so only the later refresh meets the empty reference.
    // The text still follows the state, while the track keeps its grey.
    toggle->handle = {};
    toggle->SetSwitchState(true);
    RunFor(0.2f);
    EXPECT_EQ(Look().track, Grey);
    EXPECT_EQ(Look().text, "On");
    // Each check covers its own part: the missing knob fails this one and leaves the other three
    // true.
    EXPECT_FALSE(toggle->ValidateHandle());
    EXPECT_TRUE(toggle->ValidateHandleArea() && toggle->ValidateBackground() && toggle->ValidateLabel());
}

TEST_F(WidgetsTest, CustomSliderShowsTwoDecimalsWhileEnabled) {
    Load(R"({"objects": [
     {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
     {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
      "children": [
       {"name": "Slider", "components": [{"type": "RectTransform", "fields": {"sizeDelta": {"x": 800, "y": 60}}},
         {"type": "Image"}, {"type": "Slider", "fields": {"value": 0.5,
           "handleRect": {"$ref": "Canvas/Slider/Area/Handle", "$component": "RectTransform"}}},
         {"type": "CustomSlider", "fields": {"slider": {"$ref": "Canvas/Slider", "$component": "Slider"},
                                             "valueText": {"$ref": "Canvas/Value", "$component": "Text"}}}],
        "children": [{"name": "Area", "components": [{"type": "RectTransform", "fields": {
            "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeDelta": {"x": 0, "y": 0}}}],
          "children": [{"name": "Handle", "components": [{"type": "RectTransform", "fields": {"sizeDelta": {"x": 20, "y": 0}}}]}]}]},
       {"name": "Value", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": {"x": 0, "y": 300}}},
         {"type": "Text"}]}]}]})");
    EXPECT_EQ(Text_("Canvas/Value"), "0.50");
    const Ref<Slider> slider = Find<Slider>("Canvas/Slider");
    const Ref<RectTransform> track = FindAny("Canvas/Slider")->GetComponent<RectTransform>();
    // The track is 800 wide and the value starts at 0.5, so 200 to the right adds 200 / 800 = 0.25
    // and gives 0.75.
    finger.Drag(PointerSimulator::CentreOf(*track), PointerSimulator::CentreOf(*track) + Vector2(200, 0));
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    // The expected text is built from the value actually reached, so the tolerance allowed for the
    // drag cannot make this comparison fail.
    EXPECT_EQ(Text_("Canvas/Value"), Invariant::Format("{0:0.00}", slider->value()));
    slider->SetValue(1.0f);
    EXPECT_EQ(Text_("Canvas/Value"), "1.00");

    Find<CustomSlider>("Canvas/Slider")->SetEnabled(false);
    slider->SetValue(0.25f);
    EXPECT_EQ(Text_("Canvas/Value"), "1.00") << "not listening while disabled";
    // The slider moved to 0.25 while nobody was listening, and no further change follows. The text
    // can only be right if enabling reads the current value.
    Find<CustomSlider>("Canvas/Slider")->SetEnabled(true);
    EXPECT_EQ(Text_("Canvas/Value"), "0.25");
}

TEST_F(WidgetsTest, LoadBarSweepsAHundredthOfTheRemainingWayAndStartsOver) {
    Load(R"({"objects": [{"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                        {"type": "LoadBarAnimate"}]}]})");
    const Ref<RectTransform> bar = FindAny("Bar")->GetComponent<RectTransform>();
    Frame();
    // The bar starts at -400 and heads for 600, covering a hundredth of what remains: -400 + 1000
    // x 0.01 = -390.
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, -390.0f);
    Frame();
    // Now 990 remain, so the step shrinks to 9.9 and the bar reaches -380.1.
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, -390.0f + 990.0f * 0.01f);
    float previous = bar->anchoredPosition().x;
    int frames = 2;
    // Runs until the position drops, which marks the restart. `previous` then holds the highest
    // position reached. The limit of 1000 ends the test if the bar never goes back.
    while (bar->anchoredPosition().x >= previous && frames < 1000) {
        previous = bar->anchoredPosition().x;
        Frame();
        ++frames;
    }
    EXPECT_GT(previous, 400.0f) << "written once past 400";
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, -390.0f) << "then from -400 again";
    // The count includes the restart itself: frame 161 writes about 401.7, and frame 162 is back
    // at -390.
    EXPECT_EQ(frames, 162);  // 600 - 1000 x 0.99^n > 400 first at n = 161

    // The share covered per frame follows the physics step, not the frame time: half of 0.3 is
    // 0.15, so the bar moves 148.5 of the remaining 990, to -241.5.
    Time::SetFixedDeltaTime(0.3f);
    Frame();
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, -390.0f + 990.0f * 0.15f) << "half of the longer physics step";
}
