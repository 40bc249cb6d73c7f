/*
 * Works the settings window of a real scene through simulated clicks, so that a test takes the
 * same route as a player. A test calls Load, then Open, then the finger's steps. Each step looks
 * its widget up afresh, by path or through the window's reference table, and turns it into a click
 * at a screen position. Nothing is cached between steps, so they keep working after the layout
 * changes. The lookups answer with an empty reference when something is absent, and the steps turn
 * that into a test failure.
 */
#pragma once
#include <string>

#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerSimulator.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"
#include "foundation/ButtonGroup.h"
#include "foundation/Prefs.h"
#include "foundation/SwitchToggleButton.h"
#include "foundation/UIManager.h"
#include "game/GameManager.h"
#include "game/QualityAdaption.h"
#include "game/SettingsMenuWindow.h"
#include "tests/game/GameFixtures.h"

namespace Orvex {

// A real scene ("World" or "Start") with its settings window, worked by a finger.
class SettingsWindowTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The cache is static and outlives a test, so it is emptied before the preferences below
        // are stored; otherwise a value from an earlier test could be read in their place.
        Prefs::ClearCacheForTests();
        RegisterGameTypes();
        AssetSystem::Install();
        GameManager::SetLogSwitchOverridden(true);
        PlayerPrefs::SetInt("OrientationShown", 1);                   // past the first-run question
        // A returning player: the truck that spawns with "World" leaves the stored settings alone.
        PlayerPrefs::SetInt(QualityAdaption::FirstRunKey, 1);
        Settings::SetOverride("services.consent.answer", "decline");  // no consent form over the window
    }
    void TearDown() override {
        Settings::ClearOverrides();
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
        // Comes after the store's own teardown, so that nothing cached on the way out is carried
        // into the next test.
        Prefs::ClearCacheForTests();
    }

    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // next statement. The same holds for Open and for the finger's steps.
    static void Load(const char* scene) {
        SceneManager::LoadScene(scene);
        for (int i = 0; i < 3; ++i) Frame(1.0f / 60.0f);
        ASSERT_EQ(SceneManager::GetActiveScene().name(), scene);
    }
    // By path from a root, inactive objects included.
    static Ref<GameObject> FindAny(const std::string& path) {
        // Splits off the root and hands the rest to the transform: "Settings
        // UI/Settings/SettingsL" becomes the root "/Settings UI" and the child path
        // "Settings/SettingsL". A path without a slash names the root itself.
        const auto slash = path.find('/');
        const Ref<GameObject> root = GameObject::Find("/" + path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        const Ref<Transform> child = root->transform()->Find(path.substr(slash + 1));
        return child ? child->gameObject() : Ref<GameObject>();
    }
    static Ref<SettingsMenuWindow> Window() {
        const Ref<GameObject> object = FindAny("Settings UI/Settings");
        return object ? object->GetComponent<SettingsMenuWindow>() : Ref<SettingsMenuWindow>();
    }
    static void Open() {
        ASSERT_TRUE(UIManager::Instance());
        UIManager::Instance()->SetWindowEnabled("Settings", true);
        // Gives the window one frame to react before its state is checked.
        Frame(1.0f / 60.0f);
        ASSERT_TRUE(Window() && Window()->IsWindowActive());
    }
    // The current layout's widget under a key of the window's table.
    template <class T>
    static Ref<T> Widget(const std::string& key) {
        // A missing window, table or entry ends in the same empty reference, so callers test just
        // the result.
        const Ref<SettingsMenuWindow> window = Window();
        const Ref<CommonReferenceData> table = window ? window->ReferenceData() : Ref<CommonReferenceData>();
        return table ? table->Get<T>(key) : Ref<T>();
    }
    // A missing group and a group with nothing selected both read "(none)", so a comparison fails
    // with a readable text instead of following an empty reference.
    static std::string Selected(const std::string& key) {
        const Ref<ButtonGroup> group = Widget<ButtonGroup>(key);
        return group && group->selectedOption() ? group->selectedOption()->optionName : "(none)";
    }

public:
    // The finger's steps on the shown layout.
    void Tab(const std::string& name) {
        // The two layouts have tabs of their own under the same names, so the button is taken from
        // the one being shown.
        const std::string view = CurrentLayoutIsLandscape() ? "SettingsL" : "SettingsP";
        const Ref<GameObject> button = FindAny("Settings UI/Settings/" + view + "/Tabs/" + name);
        ASSERT_TRUE(button) << name;
        finger.ClickOn(*button->GetComponent<RectTransform>());
    }
    void Pick(const std::string& key, const std::string& option) {
        const Ref<ButtonGroup> group = Widget<ButtonGroup>(key);
        ASSERT_TRUE(group) << key;
        for (const ButtonGroupOption& each : group->options) {
            if (each.optionName != option) continue;
            // A button under an inactive parent fails here instead of being clicked unseen, so the
            // page that holds it must be opened first, for example with Tab.
            ASSERT_TRUE(each.button && each.button->gameObject()->activeInHierarchy())
                << key << " " << option;
            finger.ClickOn(*each.button->GetComponent<RectTransform>());
            return;
        }
        FAIL() << key << " has no option " << option;
    }
    void Toggle(const std::string& key) {
        const Ref<SwitchToggleButton> toggle = Widget<SwitchToggleButton>(key);
        ASSERT_TRUE(toggle && toggle->handleArea) << key;
        finger.ClickOn(*toggle->handleArea);
    }
    // Presses the slider's track where `value` lies.
    void Slide(const std::string& key, float value) {
        const Ref<Slider> slider = Widget<Slider>(key);
        ASSERT_TRUE(slider && slider->handleRect) << key;
        // The handle's parent is the area the handle travels in, so its width, and not that of the
        // whole slider, stands for the range of values.
        const Ref<RectTransform> area = RefCast<RectTransform>(slider->handleRect->parent());
        const Rect screen = RectTransformUtility::ScreenRect(*area);
        // Share of the range from the left: for a range of 0 to 10, the value 2.5 gives 0.25, and
        // an area starting at x = 100 and 400 wide is pressed at x = 200. The range must not be
        // empty, and a value outside it lands outside the area.
        const float t = (value - slider->minValue()) / (slider->maxValue() - slider->minValue());
        finger.Click({screen.x + t * screen.width, screen.Center().y});
    }

    PointerSimulator finger;
};

}  // namespace Orvex
