/*
 * Operates the settings window as a player would, by picking, toggling, sliding and changing tabs,
 * and compares three places: the stored preferences, the widgets shown and the values in force in
 * the render pipeline or mixer. A graphics change is stored at once and turns the preset to
 * "Custom", while picking a preset stores its whole set of values and refreshes the widgets. The
 * pipeline follows when the window is closed. Preferences are generally written before Open(),
 * because opening fills the widgets from them. The last tests repeat the work where neighbours or
 * even the widgets are absent.
 */
#include <cmath>
#include <functional>

#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Text.h"
#include "foundation/CustomSlider.h"
#include "game/Enums.h"
#include "game/LoadSettings.h"
#include "game/MusicManager.h"
#include "game/QualityAdaption.h"
#include "game/TransitionController.h"
#include "tests/game/SettingsWindowFixture.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

using SettingsMenuWindowTest = SettingsWindowTest;

// Both scenes' tables: every key the window reads, on both layouts, as the widget class it expects.
TEST_F(SettingsMenuWindowTest, BothScenesHoldEveryControlOnBothLayouts) {
    // The table has to match this list in both directions: the equal count rules out extra keys,
    // and the lookup of each key rules out missing ones. A control added to the window needs its
    // key here as well.
    const char* const keys[] = {"input_bg_orientation",
                                "input_bg_controls",
                                "input_slider_sensivity",
                                "input_slider_opacity",
                                "graphics_bg_quality_preset",
                                "graphics_stb_dynamic_lights",
                                "graphics_stb_raindrop_quality",
                                "graphics_stb_reflections",
                                "graphics_stb_post_processing",
                                "graphics_bg_texture_quality",
                                "graphics_bg_shadow_quality",
                                "graphics_bg_cloud_quality",
                                "graphics_bg_vegetation_density",
                                "graphics_bg_fps_limit",
                                "graphics_slider_resolution",
                                "graphics_slider_render_scale",
                                "graphics_slider_bloom_intensity",
                                "truck_slider_truck_stability",
                                "truck_slider_trailer_stability",
                                "truck_slider_cabin_suspension",
                                "truck_slider_suspension",
                                "truck_slider_throttle_sensivity",
                                "truck_slider_brake_sensivity",
                                "gameplay_stb_driver_hands",
                                "audio_master_volume",
                                "audio_engine_volume",
                                "audio_music_volume",
                                "audio_sfx_volume",
                                "audio_environment_volume",
                                "audio_radio_volume",
                                "tab_input",
                                "tab_graphics",
                                "tab_truck",
                                "tab_gameplay",
                                "tab_audio"};
    // The widget class follows from the key: "_bg_" means a button group, "_stb_" a switch, a
    // leading "tab_" a plain object, and what remains is a slider, as with "audio_master_volume".
    // A null reference fails too, because dynamic_cast of null gives null.
    const auto ofClass = [](const std::string& key, Object* object) {
        if (key.find("_bg_") != std::string::npos) return dynamic_cast<ButtonGroup*>(object) != nullptr;
        if (key.find("_stb_") != std::string::npos)
            return dynamic_cast<SwitchToggleButton*>(object) != nullptr;
        if (key.starts_with("tab_")) return dynamic_cast<GameObject*>(object) != nullptr;
        return dynamic_cast<Slider*>(object) != nullptr;
    };
    for (const char* scene : {"Start", "World"}) {
        SCOPED_TRACE(scene);
        Load(scene);
        ASSERT_TRUE(Window());
        const Ref<CommonReferenceData> table = Window()->ReferenceData();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->references.Count(), std::size(keys)) << "keys the window does not read";
        for (const std::string key : keys) {
            const auto* entry = table->references.Find(key);
            ASSERT_NE(entry, nullptr) << key;
            EXPECT_TRUE(ofClass(key, entry->portraitReference.Get())) << key << " portrait";
            EXPECT_TRUE(ofClass(key, entry->landscapeReference.Get())) << key << " landscape";
            // If both layouts pointed to one widget, one of them would show a control that belongs
            // to the other.
            EXPECT_NE(entry->portraitReference, entry->landscapeReference) << key;
        }
    }
}

// Values are stored before the scene loads and must show up on widgets of all five tabs.
// Orientation 1 appears as "Portrait" and control 2 as "Tilt".
TEST_F(SettingsMenuWindowTest, OpeningShowsTheStoredSettingsOnEveryTab) {
    Prefs::SetOrientation(1);
    Prefs::SetControl(2);
    Prefs::SetSensitivity(0.25f);
    QualityAdaption::StorePreset("Medium");
    // Written after the preset, since a preset brings a bloom value of its own that would replace
    // the 0.4. Storing a single value this way leaves the preset's name at "Medium".
    Prefs::SetBloomIntensity(0.4f);
    Prefs::SetCabinDamper(0.9f);
    Prefs::SetDriverHands(false);
    Prefs::SetRadioVolume(0.3f);
    Load("World");
    Open();
    EXPECT_EQ(Selected("input_bg_orientation"), "Portrait");
    EXPECT_EQ(Selected("input_bg_controls"), "Tilt");
    EXPECT_FLOAT_EQ(Widget<Slider>("input_slider_sensivity")->value(), 0.25f);
    EXPECT_EQ(Selected("graphics_bg_quality_preset"), "Medium");
    EXPECT_EQ(Selected("graphics_bg_shadow_quality"), "Medium");
    // The switches and the render scale of 0.9 were not written by this test; they come from the
    // "Medium" preset stored above.
    EXPECT_FALSE(Widget<SwitchToggleButton>("graphics_stb_dynamic_lights")->isOn);
    EXPECT_TRUE(Widget<SwitchToggleButton>("graphics_stb_raindrop_quality")->isOn);
    EXPECT_FLOAT_EQ(Widget<Slider>("graphics_slider_render_scale")->value(), 0.9f);
    EXPECT_FLOAT_EQ(Widget<Slider>("graphics_slider_bloom_intensity")->value(), 0.4f);
    EXPECT_FLOAT_EQ(Widget<Slider>("truck_slider_cabin_suspension")->value(), 0.9f);
    EXPECT_FALSE(Widget<SwitchToggleButton>("gameplay_stb_driver_hands")->isOn);
    EXPECT_FLOAT_EQ(Widget<Slider>("audio_radio_volume")->value(), 0.3f);
}

// Each row changes one control and expects two effects: its own value is stored, and the preset
// becomes "Custom" both in the preferences and on screen.
TEST_F(SettingsMenuWindowTest, EveryGraphicsControlTurnsThePresetToCustom) {
    struct Case {
        const char* control;
        // Receives the running fixture, because the table's functions capture nothing and need its
        // Pick, Toggle and Slide helpers.
        std::function<void(SettingsMenuWindowTest&)> work;
        std::function<bool()> stored;
    };
    // The expected values assume the "High" preset as the start: dynamic lights are on there, so
    // one toggle stores 0. Sliders are compared within 0.02, because a simulated drag does not
    // land exactly on the requested value.
    const Case cases[] = {
        {"dynamic lights", [](auto& t) { t.Toggle("graphics_stb_dynamic_lights"); },
         [] { return Prefs::DynamicLights() == 0; }},
        {"raindrops", [](auto& t) { t.Toggle("graphics_stb_raindrop_quality"); },
         [] { return Prefs::RainDropsQuality() == "Low"; }},
        {"reflections", [](auto& t) { t.Toggle("graphics_stb_reflections"); },
         [] { return !Prefs::RealTimeRainReflection(); }},
        {"post-processing", [](auto& t) { t.Toggle("graphics_stb_post_processing"); },
         [] { return Prefs::PostProcessing() == 0; }},
        {"textures", [](auto& t) { t.Pick("graphics_bg_texture_quality", "Low"); },
         [] { return Prefs::TextureQuality() == "Low"; }},
        {"shadows", [](auto& t) { t.Pick("graphics_bg_shadow_quality", "Off"); },
         [] { return Prefs::ShadowQuality() == "Off"; }},
        {"clouds", [](auto& t) { t.Pick("graphics_bg_cloud_quality", "Medium"); },
         [] { return Prefs::CloudsQuality() == "Medium"; }},
        {"vegetation", [](auto& t) { t.Pick("graphics_bg_vegetation_density", "Low"); },
         [] { return Prefs::VegetationDensity() == "Low"; }},
        {"frame rate", [](auto& t) { t.Pick("graphics_bg_fps_limit", "Unlimited"); },
         [] { return Prefs::LimitFps() == 0; }},
        {"resolution", [](auto& t) { t.Slide("graphics_slider_resolution", 0.6f); },
         [] { return std::abs(Prefs::Resolution() - 0.6f) < 0.02f; }},
        {"render scale", [](auto& t) { t.Slide("graphics_slider_render_scale", 0.7f); },
         [] { return std::abs(Prefs::RenderScale() - 0.7f) < 0.02f; }},
        // The slider's even value equals the stored bloom of a preset: still "Custom".
        {"bloom", [](auto& t) { t.Slide("graphics_slider_bloom_intensity", 0.5f); },
         [] { return std::abs(Prefs::BloomIntensity() - 0.5f) < 0.02f; }},
    };
    Load("World");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The row before has left "Custom" behind, so the preset is stored again. The cap is set
        // separately to 60, so that picking "Unlimited" is a real change to 0.
        QualityAdaption::StorePreset("High");
        Prefs::SetLimitFps(60);
        Open();
        Tab("Graphics");
        // Without this starting point, finding "Custom" afterwards would prove nothing.
        ASSERT_EQ(Selected("graphics_bg_quality_preset"), "High");
        c.work(*this);
        EXPECT_TRUE(c.stored()) << "the control did not store its value";
        EXPECT_EQ(Prefs::QualityPreset(), "Custom");
        EXPECT_EQ(Selected("graphics_bg_quality_preset"), "Custom");
        // Closing makes the next row's Open() fill the widgets from the stored values again.
        UIManager::Instance()->SetWindowEnabled("Settings", false);
    }
}

// Follows the render scale through all three places: 0.6 is stored and in force, picking "High"
// moves the preference and the slider to 1.0, and the pipeline stays at 0.6 until the window
// closes.
TEST_F(SettingsMenuWindowTest, HighAfterCustomIsStoredAndShownButAppliedOnlyWhenClosed) {
    QualityAdaption::StorePreset("Low");
    // Changes the preset's name over the values of "Low", and the next line makes one of them
    // differ, as a player's own adjustment would.
    Prefs::SetQualityPreset("Custom");
    Prefs::SetRenderScale(0.6f);
    // Set before the scene loads so that the stored values, and not a first-run choice, are in
    // force after the spawn.
    PlayerPrefs::SetInt(QualityAdaption::FirstRunKey, 1);
    Load("World");
    // The spawn event is what puts the stored settings into force here; the check after it fixes
    // the pipeline's value before the window is touched.
    GameManager::Instance()->onPlayerSpawn.Invoke();
    ASSERT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 0.6f);
    Open();
    Tab("Graphics");
    ASSERT_EQ(Selected("graphics_bg_quality_preset"), "Custom");

    Pick("graphics_bg_quality_preset", "High");
    EXPECT_EQ(Prefs::QualityPreset(), "High");
    EXPECT_FLOAT_EQ(Prefs::RenderScale(), 1.0f);
    EXPECT_EQ(Prefs::ShadowQuality(), "High");
    EXPECT_FLOAT_EQ(Widget<Slider>("graphics_slider_render_scale")->value(), 1.0f);
    // The read-out is a separate text owned by CustomSlider, so moving the slider from code has to
    // refresh it as well.
    EXPECT_EQ(Widget<Slider>("graphics_slider_render_scale")->GetComponent<CustomSlider>()->valueText->text(),
              "1.00")
        << "the read-out kept the old value";
    // A preset does not set both scales alike: "High" gives a resolution of 0.9 next to a render
    // scale of 1.0.
    EXPECT_FLOAT_EQ(Widget<Slider>("graphics_slider_resolution")->value(), 0.9f);
    EXPECT_EQ(Selected("graphics_bg_shadow_quality"), "High");
    EXPECT_EQ(Selected("graphics_bg_texture_quality"), "High");
    EXPECT_TRUE(Widget<SwitchToggleButton>("graphics_stb_dynamic_lights")->isOn);
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 0.6f) << "applied before closing";

    const Ref<GameObject> close = FindAny("Settings UI/Settings/SettingsP/Close");
    ASSERT_TRUE(close);
    // The click goes through the real control, so the wiring between the button, the closing and
    // the applying is tested too.
    finger.ClickOn(*close->GetComponent<RectTransform>());
    EXPECT_FALSE(Window()->IsWindowActive());
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 1.0f);
    // The shadow cascades confirm that closing applies the preset as a whole and not just the
    // render scale.
    EXPECT_EQ(QualitySettings::Pipeline().shadowCascadeCount, 3);
}

TEST_F(SettingsMenuWindowTest, TheBackKeyClosesTheWindowAsItsClosingControlDoes) {
    Prefs::SetRenderScale(0.7f);
    Load("World");
    Open();
    // The key is held for one frame and released for the next, so the input system sees a complete
    // press.
    Input::FeedKey(KeyCode::Escape, true);
    Frame(1.0f / 60.0f);
    Input::FeedKey(KeyCode::Escape, false);
    Frame(1.0f / 60.0f);
    EXPECT_FALSE(Window()->IsWindowActive());
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 0.7f) << "the settings were not reloaded";
    // The window must also leave the history, or a later back press would still find it there.
    EXPECT_TRUE(UIManager::Instance()->History().empty());
}

// A cap of 45 has no button of its own, so "Unlimited" is highlighted, but the stored 45 stays.
// Filling the widgets must therefore not run the handlers that store a picked value.
TEST_F(SettingsMenuWindowTest, AStoredCapTheWindowDoesNotOfferShowsUnlimited) {
    const std::pair<int, const char*> cases[] = {{30, "30"}, {60, "60"}, {0, "Unlimited"}, {45, "Unlimited"}};
    Load("World");
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        Prefs::SetLimitFps(stored);
        Open();
        EXPECT_EQ(Selected("graphics_bg_fps_limit"), shown);
        EXPECT_EQ(Prefs::LimitFps(), stored) << "showing changed the stored cap";
        UIManager::Instance()->SetWindowEnabled("Settings", false);
    }
}

// The joystick is not kept in landscape. The switch stores Buttons in its place, and since the
// earlier choice is not remembered, turning back to portrait leaves Buttons selected.
TEST_F(SettingsMenuWindowTest, LandscapeTakesTheJoystickAwayAndPortraitDoesNotGiveItBack) {
    Prefs::SetOrientation(1);
    Prefs::SetControl(static_cast<int>(Enums::Control::Joystick));
    Load("World");
    Open();
    ASSERT_EQ(Selected("input_bg_controls"), "Joystick");

    Pick("input_bg_orientation", "Landscape");
    EXPECT_EQ(Prefs::Orientation(), 2);
    // Checked before a frame has run: the orientation and the replaced control are stored at once,
    // while the rotation itself takes time.
    EXPECT_EQ(Prefs::Control(), static_cast<int>(Enums::Control::Buttons));
    EXPECT_EQ(Selected("input_bg_controls"), "Buttons");
    ASSERT_TRUE(TransitionController::Instance()->fadeAniMate()) << "no rotation started";
    // 240 frames at 60 per second are four seconds, enough for the fade and the change of layout
    // to finish.
    for (int i = 0; i < 240; ++i) Frame(1.0f / 60.0f);
    EXPECT_EQ(UIManager::Instance()->currentOrientation, UIWindowOrientation::Landscape);
    // The landscape layout is shown and filled.
    EXPECT_TRUE(FindAny("Settings UI/Settings/SettingsL")->activeInHierarchy());
    // The shown layout needs its parents active as well, hence activeInHierarchy() above; for the
    // hidden one its own switch must be off.
    EXPECT_FALSE(FindAny("Settings UI/Settings/SettingsP")->activeSelf());
    EXPECT_EQ(Selected("input_bg_orientation"), "Landscape");
    EXPECT_EQ(Selected("input_bg_controls"), "Buttons");

    // By now the landscape layout is in use, so this pick goes through its own set of widgets.
    Pick("input_bg_orientation", "Portrait");
    for (int i = 0; i < 240; ++i) Frame(1.0f / 60.0f);
    EXPECT_EQ(Prefs::Orientation(), 1);
    EXPECT_EQ(Prefs::Control(), static_cast<int>(Enums::Control::Buttons));
}

// Choosing the orientation already in use must not start the fade or raise the change event,
// whether the call comes from code or from a button.
TEST_F(SettingsMenuWindowTest, TheStoredOrientationStartsNoRotation) {
    Prefs::SetOrientation(1);
    Load("World");
    Open();
    int changes = 0;
    UIManager::Instance()->OnOrientationChange += [&changes] { ++changes; };
    // The argument is true for landscape, so false asks for the portrait that is already stored.
    Window()->SetOrientation(false);
    Pick("input_bg_orientation", "Portrait");
    // Two seconds of frames, so a rotation that started late would still be counted.
    for (int i = 0; i < 120; ++i) Frame(1.0f / 60.0f);
    EXPECT_FALSE(TransitionController::Instance()->fadeAniMate());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Prefs::Orientation(), 1);
}

// The music slider stores its value and passes it on to the mixer. The radio slider moves on
// screen, but the stored radio volume remains what it was.
TEST_F(SettingsMenuWindowTest, AudioSlidersReachTheMixerAndTheRadioSliderWritesNothing) {
    Prefs::SetRadioVolume(0.3f);
    Load("World");
    Open();
    Tab("Audio");
    Slide("audio_music_volume", 0.25f);
    EXPECT_NEAR(Prefs::MusicVolume(), 0.25f, 0.02f);
    // Compared with the stored value instead of 0.25, so the tolerance can be tight: the drag may
    // be slightly off, but preference and mixer must agree.
    EXPECT_NEAR(MusicManager::Instance()->MusicVolume(), Prefs::MusicVolume(), 1e-4f);

    Slide("audio_radio_volume", 0.9f);
    EXPECT_NEAR(Widget<Slider>("audio_radio_volume")->value(), 0.9f, 0.02f) << "the slider did not move";
    // The 0.3 stored at the start is far from the 0.9 dragged to, so a write by the slider would
    // be noticed.
    EXPECT_FLOAT_EQ(Prefs::RadioVolume(), 0.3f);
}

TEST_F(SettingsMenuWindowTest, TabsShowOneAtATimeAndAnUnknownTabChangesNothing) {
    Load("World");
    Open();
    // Joins the names of the active tabs. Two open tabs would read like "InputTruck" and none
    // would give an empty text, so one comparison checks both the right tab and that it is alone.
    const auto shown = [] {
        std::string names;
        for (const char* key : {"tab_input", "tab_graphics", "tab_truck", "tab_gameplay", "tab_audio"})
            if (Widget<GameObject>(key)->activeSelf()) names += Widget<GameObject>(key)->name();
        return names;
    };
    EXPECT_EQ(shown(), "Input");
    Tab("Truck");
    EXPECT_EQ(shown(), "Truck");
    LogRecorder log;
    // Called directly, as no button leads to an unknown tab. The open tab stays and one error is
    // logged.
    Window()->OpenTab("Sound");
    EXPECT_EQ(shown(), "Truck");
    EXPECT_EQ(log.errors.size(), 1u);
}

// "Start" has no quality adapter, mixer front or sky: the window still stores every change.
TEST_F(SettingsMenuWindowTest, InTheMenuSceneChangesAreStoredAndEachMissingNeighbourWarnsOnce) {
    Load("Start");
    Open();
    // Created after opening, so the counts below cover the changes made by the test and not the
    // loading of the scene.
    LogRecorder log;
    Tab("Graphics");
    Pick("graphics_bg_quality_preset", "Low");
    EXPECT_EQ(Prefs::QualityPreset(), "Low");
    // The preset's values are stored and shown even though the scene has no quality adapter to
    // apply them.
    EXPECT_FLOAT_EQ(Prefs::RenderScale(), 0.8f);
    EXPECT_EQ(Selected("graphics_bg_shadow_quality"), "Low");
    // The second preset, the second toggle and the second slide each run into the same missing
    // neighbour again. One warning per neighbour at the end shows that the repeats stay silent.
    Pick("graphics_bg_quality_preset", "Ultra");
    EXPECT_EQ(Prefs::QualityPreset(), "Ultra");
    Toggle("graphics_stb_raindrop_quality");
    Toggle("graphics_stb_raindrop_quality");
    Tab("Audio");
    Slide("audio_master_volume", 0.5f);
    Slide("audio_master_volume", 0.2f);
    EXPECT_NEAR(Prefs::MasterVolume(), 0.2f, 0.02f);
    const auto count = [&log](std::string_view what) {
        int n = 0;
        for (const std::string& line : log.warnings) n += line.find(what) != std::string::npos ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count("QualityAdaption is missing"), 1);
    EXPECT_EQ(count("SkySettingsRole is missing"), 1);
    EXPECT_EQ(count("MusicManager is missing"), 1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    // Closing is where settings get applied, so it too has to work without the neighbours.
    const Ref<GameObject> close = FindAny("Settings UI/Settings/SettingsP/Close");
    finger.ClickOn(*close->GetComponent<RectTransform>());
    EXPECT_FALSE(Window()->IsWindowActive());
}

// A window with no table and no neighbours: every handler still stores, nothing crashes.
TEST_F(SettingsMenuWindowTest, AWindowWithoutWidgetsOrNeighboursStillStores) {
    const Ref<GameObject> object = GameObject::Create("Bare");
    // The object is never activated, so the window's handlers are called on a component that has
    // not been started in a scene.
    object->SetActive(false);
    const Ref<SettingsMenuWindow> window = object->AddComponent<SettingsMenuWindow>();
    window->SetEnabled(true);
    window->SetQualityPreset("VeryLow");
    EXPECT_FLOAT_EQ(Prefs::RenderScale(), 0.75f);
    // An unknown name is rejected as a whole: the "VeryLow" stored just before stays in place.
    window->SetQualityPreset("Extreme");
    EXPECT_EQ(Prefs::QualityPreset(), "VeryLow") << "an unknown preset stored something";
    window->SetOrientation(true);
    // Landscape is stored as 2 even though there is no controller here to carry out the rotation.
    EXPECT_EQ(Prefs::Orientation(), 2);
    window->SetTrailerVolume(0.4f);
    EXPECT_FLOAT_EQ(Prefs::TrailerVolume(), 0.4f);
    // There is nothing to compare afterwards; the call just has to return although no widget table
    // is set.
    window->UpdateVisuals();
}

}  // namespace
}  // namespace Orvex
