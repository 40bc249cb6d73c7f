/*
 * Drives the on-screen controls through their window and checks which elements show, and how the
 * gear selector, the horn and the indicator glows affect the truck and its panel. The layout tests
 * create elements below the named groups, call Layout() to collect them, write the orientation and
 * scheme into the preferences and then call UpdateControls(), which applies both. The gear and
 * horn tests need no elements and act on the window straight after SpawnWithWindow(). Routines
 * that take time are stepped with Frames().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/ControlElement.h"
#include "driving/ControlGroup.h"
#include "driving/ControlsWindow.h"
#include "driving/SteeringControlElement.h"
#include "engine/ui/Image.h"
#include "game/TrafficRole.h"
#include "tests/driving/InputFixture.h"
#include "tests/driving/TrafficFakes.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

using Control = Enums::Control;
using Indicator = Enums::IndicatorState;

// The window on "UI/Controller" with the four groups; each group holds the elements named in
// MakeElement, under the group's object.
class ControlsWindowTest : public InputTest {
protected:
    void SpawnWithWindow() {
        Spawn();
        Ref<GameObject> controls = input->gameObject();
        // The window shares its object with the input component, and the groups are direct
        // children of it, which is what lets MakeElement() find a group by name from there.
        window = controls->AddComponent<ControlsWindow>();
        for (const char* name : {"Throttle", "Brake", "Steering", "Gear"}) {
            Ref<GameObject> object = GameObject::Create(name, controls->transform());
            Ref<ControlGroup> group = object->AddComponent<ControlGroup>();
            group->groupName = name;
        }
    }
    Ref<ControlGroup> Group(const std::string& name) { return window->GetControlGroup(name); }
    template <class Element = ControlElement>
    Ref<Element> MakeElement(const std::string& group, const std::string& name, int orientation,
                             std::vector<Control> controls) {
        // The group's object must already exist, so SpawnWithWindow() comes first; the result of
        // Find() is used without a null check.
        Ref<GameObject> object =
            GameObject::Create(name, input->transform()->Find(group)->gameObject()->transform());
        Ref<Element> element = object->AddComponent<Element>();
        // The tests pass 1 for portrait and 2 for landscape.
        element->orientation = UIWindowOrientation(orientation);
        element->allowedControls = std::move(controls);
        return element;
    }
    void Layout() {
        // Call this after the last MakeElement(). The groups must be collected first, because the
        // loop then asks each collected group for its elements.
        window->GetControlGroups();
        for (const Ref<ControlGroup>& group : window->controlGroups) group->GetControlElementsFromChildren();
    }
    // Reads each element's own active flag and keeps the group's order, so an expected list must
    // name the elements in the order they were made.
    static std::vector<std::string> Shown(const Ref<ControlGroup>& group) {
        std::vector<std::string> names;
        for (const Ref<ControlElement>& element : group->controlElements)
            if (element->gameObject()->activeSelf()) names.push_back(element->gameObject()->name());
        return names;
    }

    Ref<ControlsWindow> window;
};

TEST_F(ControlsWindowTest, GroupsShowTheElementsOfTheOrientationAndScheme) {
    SpawnWithWindow();
    MakeElement("Steering", "Buttons", 1, {Control::Buttons});
    MakeElement("Steering", "Wheel", 1, {Control::SteeringWheel});
    MakeElement("Steering", "StickPortrait", 1, {Control::Joystick});
    MakeElement("Steering", "StickLandscape", 2, {Control::Joystick});
    MakeElement("Throttle", "Pedal", 1, {Control::Buttons, Control::Joystick});
    MakeElement("Throttle", "PedalToo", 1, {Control::Joystick});
    MakeElement("Gear", "Selector", 1, {Control::Buttons, Control::SteeringWheel});
    Layout();
    // Filled by the steering group's event, and cleared before each refresh so that the count
    // belongs to a single case.
    std::vector<Ref<ControlElement>> changes;
    Group("Steering")->OnSelectedElementChanged.AddListener([&](Ref<ControlElement> e) {
        changes.push_back(e);
    });

    // An element shows when its orientation matches and its allowed list contains the scheme. With
    // portrait and the joystick both pedals match and the later one is selected; with the steering
    // wheel neither does, so the throttle group is empty and has no selection.
    struct Case {
        int orientation;
        Control control;
        std::vector<std::string> steering, throttle, gear;
        std::string selectedThrottle;
        const char* why;
    } cases[] = {
        {1,
         Control::Joystick,
         {"StickPortrait"},
         {"Pedal", "PedalToo"},
         {},
         "PedalToo",
         "two matches: the later selected"},
        {2,
         Control::Joystick,
         {"StickLandscape"},
         {},
         {},
         "",
         "landscape: a group without one shows nothing"},
        {1, Control::SteeringWheel, {"Wheel"}, {}, {"Selector"}, "", "portrait wheel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The preferences are the input of this test: UpdateControls() has to pick up both values.
        Prefs::SetOrientation(c.orientation);
        Prefs::SetControl(int(c.control));
        changes.clear();
        window->UpdateControls();
        EXPECT_EQ(Shown(Group("Steering")), c.steering);
        EXPECT_EQ(Shown(Group("Throttle")), c.throttle);
        EXPECT_EQ(Shown(Group("Gear")), c.gear);
        const Ref<ControlElement> selected = Group("Throttle")->selectedControlElement;
        // With no selected element the name counts as empty, which is what the cases without a
        // throttle expect.
        EXPECT_EQ(selected ? selected->gameObject()->name() : "", c.selectedThrottle);
        EXPECT_EQ(changes.size(), 1u) << "raised after every refresh";
        // The refresh must also pass the chosen scheme on to the input component.
        EXPECT_EQ(input->control, c.control);
    }
}

TEST_F(ControlsWindowTest, HiddenControlsAndWalking) {
    SpawnWithWindow();
    MakeElement("Steering", "Buttons", 1, {Control::Buttons});
    Layout();
    Prefs::SetOrientation(1);
    // Scheme 0 is the one that shows elements allowed for Control::Buttons.
    Prefs::SetControl(0);
    window->UpdateControls();
    window->SetControlsHidden(true);
    EXPECT_TRUE(Shown(Group("Steering")).empty());
    input->walkMode = true;
    // Asking to show the controls while walking must leave them hidden.
    window->SetControlsHidden(false);
    EXPECT_TRUE(window->ControlsHidden()) << "walking keeps the controls hidden";
    EXPECT_TRUE(Shown(Group("Steering")).empty());
    input->walkMode = false;
    // The same request is made again after walking has ended, and now it takes effect.
    window->SetControlsHidden(false);
    EXPECT_EQ(Shown(Group("Steering")), std::vector<std::string>{"Buttons"});
}

TEST_F(ControlsWindowTest, AMissingGroupIsSkippedWithOneError) {
    SpawnWithWindow();
    // Destroyed before Layout(), so the window never collects the brake group and meets the gap
    // during its refresh.
    Object::DestroyImmediate(input->transform()->Find("Brake")->gameObject());
    MakeElement("Gear", "Selector", 1, {Control::Buttons});
    Layout();
    Prefs::SetOrientation(1);
    Prefs::SetControl(0);
    // Created right before the refresh, so messages from building the scene are not counted.
    LogRecorder log;
    window->UpdateControls();
    // ASSERT stops the test here if the count is wrong, because the next line reads the first
    // entry.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Brake"), std::string::npos);
    EXPECT_EQ(Shown(Group("Gear")), std::vector<std::string>{"Selector"}) << "the later groups still refresh";
}

// "R" while rolling forward brakes until the truck stands, then reverse; "N" in between cancels it
// and engages neutral at once; any other text only cancels.
TEST_F(ControlsWindowTest, GearSelectorStopsFirstAndNeutralCancels) {
    SpawnWithWindow();
    SetSpeedKph(12.0f);
    window->SetGear("R");
    ASSERT_TRUE(input->stopVehicleRoutine);
    // Gives the stop routine frames in which to apply the brake, which must then be full.
    Frames(2);
    EXPECT_FLOAT_EQ(input->standardInput->externalBrake(), 1.0f);
    // No frame runs before the checks, so ending the routine and engaging neutral must both happen
    // within this call.
    window->SetGear("N");
    EXPECT_FALSE(input->stopVehicleRoutine);
    EXPECT_TRUE(buttons->isNeutral);
    EXPECT_FALSE(buttons->isReverse);
    window->SetGear("R");
    ASSERT_TRUE(input->stopVehicleRoutine);
    // Unknown text ends the waiting stop, so reverse is not engaged later by a routine left over
    // from the earlier "R".
    window->SetGear("X");
    EXPECT_FALSE(input->stopVehicleRoutine);
    window->SetGear("R");
    // The limit of 600 frames keeps a truck that does not stop from hanging the test; the reverse
    // check below would then fail instead.
    for (int i = 0; i < 600 && input->stopVehicleRoutine; ++i) Frames(1);
    EXPECT_TRUE(buttons->isReverse);
    EXPECT_LE(controller->speedInKph(), 0.5f);
}

// The held horn marks the panel's horn as pressing (what peers hear), warns the vehicles ahead,
// and schedules at most one answer.
TEST_F(ControlsWindowTest, HornWarnsAheadAndAnswersOnce) {
    SpawnWithWindow();
    Ref<AudioSource> horn = GameObject::Create("Horn", truck->transform())->AddComponent<AudioSource>();
    horn->clip = AudioClip::Create("Horn", 1.0f);
    // The clip lasts one second, so looping is what lets the sound go on for as long as the horn
    // is held.
    horn->loop = true;
    controller->vehicleAudio->extras.horn = horn;
    Ref<CountingVehicle> ahead = GameObject::Create("Ahead")->AddComponent<CountingVehicle>();
    Ref<AheadOfPlayer> marker = truck->AddComponent<AheadOfPlayer>();
    // The same vehicle is both the one warned and the one that answers, so its two counters tell
    // the effects apart.
    marker->ahead = {ahead};
    marker->responder = ahead;
    controller->playerInTraffic = marker;
    GameObject::Create("Traffic")->AddComponent<AlwaysAnswers>();

    window->SetHorn(true);
    EXPECT_TRUE(buttons->isHornPressing);
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_EQ(ahead->warnings, 1);
    window->SetHorn(false);
    EXPECT_FALSE(buttons->isHornPressing);
    EXPECT_FALSE(horn->isPlaying());
    window->SetHorn(true);  // the answer is still pending
    // Each press warns again, but the second one must not schedule another answer, so the horn
    // count below stays at one.
    EXPECT_EQ(ahead->warnings, 2);
    for (int i = 0; i < 60; ++i) Frames(1);
    EXPECT_EQ(ahead->horns, 1);
    // The finished routine has to clear itself; the field is what shows that an answer is pending.
    EXPECT_FALSE(window->_alertResponseRoutine);
}

TEST_F(ControlsWindowTest, SignalGlowOnTheSelectedSteeringElement) {
    SpawnWithWindow();
    // The element is created as the steering subclass because that type holds the two glow images.
    Ref<SteeringControlElement> element =
        MakeElement<SteeringControlElement>("Steering", "Wheel", 1, {Control::Buttons});
    element->leftSignalIndicatorEffect =
        GameObject::Create("Left", element->transform())->AddComponent<Image>();
    element->rightSignalIndicatorEffect =
        GameObject::Create("Right", element->transform())->AddComponent<Image>();
    Layout();
    Prefs::SetOrientation(1);
    Prefs::SetControl(0);
    // The refresh makes this element the selected one, and the glows are shown on the selection.
    window->UpdateControls();
    struct Case {
        Indicator state;
        bool left, right;
    } cases[] = {{Indicator::Left, true, false},
                 {Indicator::Right, false, true},
                 {Indicator::Hazard, true, true},
                 {Indicator::Off, false, false}};
    for (const Case& c : cases) {
        window->SetIndicatorUIVisual(c.state);
        EXPECT_EQ(element->leftSignalIndicatorEffect->enabled(), c.left) << int(c.state);
        EXPECT_EQ(element->rightSignalIndicatorEffect->enabled(), c.right) << int(c.state);
    }
    // Lights the glows again, so that disabling the element has something to switch off.
    window->SetIndicatorUIVisual(Indicator::Hazard);
    element->gameObject()->SetActive(false);
    EXPECT_FALSE(element->leftSignalIndicatorEffect->enabled()) << "disabling switches the glows off";
}

}  // namespace
}  // namespace Orvex
