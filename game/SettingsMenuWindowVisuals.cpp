// SettingsMenuWindow: its widget references, how they are filled from the stored settings and
// which handler each widget raises.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "foundation/ButtonGroup.h"
#include "foundation/CustomSlider.h"
#include "foundation/Prefs.h"
#include "foundation/SwitchToggleButton.h"
#include "game/SettingsMenuWindow.h"

namespace Orvex {

namespace {

using Window = SettingsMenuWindow;

// One row ties a widget's key in the reference table to the window member that holds it and the
// function its changes go to. OnUpdateReferences and WireWidgets walk the same rows, so a slider
// added to the table is both looked up and wired.
struct SliderKey {
    const char* key;
    Ref<Slider> Window::*field;
    void (Window::*handler)(float);  // none: the slider only shows its value
};
// The handler here is a plain function pointer, so the lambdas in the table can capture nothing
// and get the window as an argument.
struct SwitchKey {
    const char* key;
    Ref<SwitchToggleButton> Window::*field;
    void (*handler)(Window&, bool);
};
struct GroupKey {
    const char* key;
    Ref<ButtonGroup> Window::*field;
    // Raised with the selected option's name and index.
    void (*handler)(Window&, const std::string&, int);
};
// There is no handler: tabs are only looked up, and WireWidgets does not walk their table.
struct ObjectKey {
    const char* key;
    Ref<GameObject> Window::*field;
};

// Keys must match the reference table's text exactly. For a key it lacks, BothSides returns an
// empty list, so the slider gets no listener and nothing is logged. The radio row has no handler,
// yet UpdateAudioTab still places its stored value.
constexpr SliderKey Sliders[] = {
    {"input_slider_sensivity", &Window::_sensivitySlider, &Window::SetSensivity},
    {"input_slider_opacity", &Window::_opacitySlider, &Window::SetOpacity},
    {"graphics_slider_resolution", &Window::_resolutionSlider, &Window::SetResoultion},
    {"graphics_slider_render_scale", &Window::_renderScaleSlider, &Window::SetRenderScale},
    {"graphics_slider_bloom_intensity", &Window::_bloomIntensitySlider, &Window::SetBloomIntensity},
    {"truck_slider_truck_stability", &Window::_truckStabilitySlider, &Window::SetTruckStability},
    {"truck_slider_trailer_stability", &Window::_trailerStabilitySlider, &Window::SetTrailerStability},
    {"truck_slider_cabin_suspension", &Window::_cabinSuspensionSlider, &Window::SetCabinSuspension},
    {"truck_slider_suspension", &Window::_suspensionSlider, &Window::SetSuspension},
    {"truck_slider_throttle_sensivity", &Window::_throttleSensivitySlider, &Window::SetThrottleSensivity},
    {"truck_slider_brake_sensivity", &Window::_brakeSensivitySlider, &Window::SetBrakeSensivity},
    {"audio_master_volume", &Window::_masterVolumeSlider, &Window::SetMasterVolume},
    {"audio_engine_volume", &Window::_engineVolumeSlider, &Window::SetTruckVolume},
    {"audio_music_volume", &Window::_musicVolumeSlider, &Window::SetMusicVolume},
    {"audio_sfx_volume", &Window::_sfxVolumeSlider, &Window::SetSfxVolume},
    {"audio_environment_volume", &Window::_environmentVolumeSlider, &Window::SetEnvironmentVolume},
    {"audio_radio_volume", &Window::_radioVolumeSlider, nullptr},
};

// The lambdas also convert: dynamic lights and post-processing are passed as 1 or 0, the form
// UpdateGraphicsTab compares with 1, while the other three pass the bool on.
constexpr SwitchKey Switches[] = {
    {"graphics_stb_dynamic_lights", &Window::_dynamicLightsToggle,
     [](Window& w, bool on) { w.SetDynamicLights(on ? 1 : 0); }},
    {"graphics_stb_raindrop_quality", &Window::_rainDropQualityToggle,
     [](Window& w, bool on) { w.SetRainDropQuality(on); }},
    {"graphics_stb_reflections", &Window::_reflectionsToggle,
     [](Window& w, bool on) { w.SetReflections(on); }},
    {"graphics_stb_post_processing", &Window::_postProcessingToggle,
     [](Window& w, bool on) { w.SetPostProcessing(on ? 1 : 0); }},
    {"gameplay_stb_driver_hands", &Window::_driverHandsToggle,
     [](Window& w, bool on) { w.SetDriverHands(on); }},
};

// The frame-rate options' names as the stored cap.
int FpsOf(const std::string& option) {
    if (option == "30") return 30;
    if (option == "60") return 60;
    // Any other name, "Unlimited" included, gives 0, which UpdateGraphicsTab shows as "Unlimited"
    // again.
    return 0;
}

// Each lambda uses either the option's name or its index. Rows that use the index depend on the
// order of the options in the layout, and rows that use the name depend on its spelling, so
// reordering or renaming options changes what gets set.
constexpr GroupKey Groups[] = {
    // Options portrait then landscape.
    {"input_bg_orientation", &Window::_controlOrientationButtonGroup,
     [](Window& w, const std::string&, int index) { w.SetOrientation(index == 1); }},
    // Options in control-scheme order.
    {"input_bg_controls", &Window::_controlsButtonGroup,
     [](Window& w, const std::string&, int index) { w.SetControl(index); }},
    {"graphics_bg_quality_preset", &Window::_qualityPresetButtonGroup,
     [](Window& w, const std::string& name, int) { w.SetQualityPreset(name); }},
    {"graphics_bg_texture_quality", &Window::_textureQualityButtonGroup,
     [](Window& w, const std::string& name, int) { w.SetTextureQuality(name); }},
    {"graphics_bg_shadow_quality", &Window::_shadowQualityButtonGroup,
     [](Window& w, const std::string& name, int) { w.SetShadows(name); }},
    {"graphics_bg_cloud_quality", &Window::_cloudQualityButtonGroup,
     [](Window& w, const std::string& name, int) { w.SetCloudQuality(name); }},
    {"graphics_bg_vegetation_density", &Window::_vegetationDensityButtonGroup,
     [](Window& w, const std::string& name, int) { w.SetVegetationDensity(name); }},
    {"graphics_bg_fps_limit", &Window::_fpsLimitButtonGroup,
     [](Window& w, const std::string& name, int) { w.SetFPSLimit(FpsOf(name)); }},
};

constexpr ObjectKey Tabs[] = {
    {"tab_input", &Window::_inputTab}, {"tab_graphics", &Window::_graphicsTab},
    {"tab_truck", &Window::_truckTab}, {"tab_gameplay", &Window::_gameplayTab},
    {"tab_audio", &Window::_audioTab},
};

// Both layouts' objects under `key` as T, each once (a table may name one widget for both).
template <class T>
std::vector<Ref<T>> BothSides(const CommonReferenceData& table, const char* key) {
    std::vector<Ref<T>> found;
    const auto* entry = table.references.Find(key);
    if (entry == nullptr) return found;
    for (const Ref<Object>& side : {entry->portraitReference, entry->landscapeReference}) {
        // The cast gives null both for an empty reference and for an object of another type, and
        // the check below drops either.
        const Ref<T> widget(dynamic_cast<T*>(side.Get()));
        // With at most two sides, comparing with the first is enough. Portrait A and landscape A
        // give one entry, A and B give two, and an empty portrait with B gives just B. Without the
        // check a shared widget would be wired twice.
        if (widget && (found.empty() || found.front() != widget)) found.push_back(widget);
    }
    return found;
}

// A silent set raises nothing, so the slider's read-out is refreshed here.
void PlaceSilently(const Ref<Slider>& slider, float value) {
    if (!slider) return;
    slider->SetValueWithoutNotify(value);
    // The text is taken from the slider after the set, not from `value`, so it shows what the
    // slider really holds.
    if (const Ref<CustomSlider> readOut = slider->GetComponent<CustomSlider>())
        readOut->UpdateValueText(slider->value());
}

}  // namespace

// Each field takes what the table gives for its key. Without a table every field is emptied, so no
// widget of an earlier layout lingers, and the Update methods skip empty fields.
void SettingsMenuWindow::OnUpdateReferences() {
    const Ref<CommonReferenceData> table = ReferenceData();
    // A template lambda, so that T follows from the field's type and one helper serves all four
    // tables.
    const auto get = [&table]<class T>(const char* key, Ref<T>& field) {
        field = table ? table->Get<T>(key) : Ref<T>();
    };
    for (const SliderKey& entry : Sliders) get(entry.key, this->*entry.field);
    for (const SwitchKey& entry : Switches) get(entry.key, this->*entry.field);
    for (const GroupKey& entry : Groups) get(entry.key, this->*entry.field);
    for (const ObjectKey& entry : Tabs) get(entry.key, this->*entry.field);
}

// Listeners go on the widgets of both layouts, read straight from the table, and not just on those
// the fields hold. The fields therefore need not be filled before this runs.
void SettingsMenuWindow::WireWidgets() {
    const Ref<CommonReferenceData> table = ReferenceData();
    if (!table) return;
    for (const SliderKey& entry : Sliders) {
        // Leaves out display-only sliders; calling through a null member pointer would be
        // undefined.
        if (entry.handler == nullptr) continue;
        for (const Ref<Slider>& slider : BothSides<Slider>(*table, entry.key)) {
            const auto handler = entry.handler;
            slider->onValueChanged.AddListener(this,
                                               [this, handler](float value) { (this->*handler)(value); });
        }
    }
    for (const SwitchKey& entry : Switches) {
        for (const Ref<SwitchToggleButton>& toggle : BothSides<SwitchToggleButton>(*table, entry.key)) {
            const auto handler = entry.handler;
            toggle->onSwitch.AddListener(this, [this, handler](bool on) { handler(*this, on); });
        }
    }
    for (const GroupKey& entry : Groups) {
        for (const Ref<ButtonGroup>& group : BothSides<ButtonGroup>(*table, entry.key)) {
            // The option's event carries no arguments, so each option gets its own listener that
            // remembers which one it is.
            for (int index = 0; index < static_cast<int>(group->options.size()); ++index) {
                const std::string name = group->options[static_cast<std::size_t>(index)].optionName;
                // Handler, name and index are captured by value because the listener outlives this
                // loop. The name is the one the option had at wiring time, so a later rename would
                // not reach the handler.
                const auto handler = entry.handler;
                group->options[static_cast<std::size_t>(index)].onSelected.AddListener(
                    this, [this, handler, name, index] { handler(*this, name, index); });
            }
        }
    }
}

// Shows the stored settings in the widgets. References are looked up first if that has not
// happened yet, since the tab methods skip empty fields and would otherwise show nothing.
void SettingsMenuWindow::UpdateVisuals() {
    if (!ReferencesUpdated) UpdateReferences();
    UpdateInputTab();
    UpdateGraphicsTab();
    UpdateTruckTab();
    // The gameplay tab has this one switch, so it needs no method of its own.
    if (_driverHandsToggle) _driverHandsToggle->SetSwitchStateWithoutNotify(Prefs::DriverHands());
    UpdateAudioTab();
}

void SettingsMenuWindow::UpdateInputTab() {
    // The stored orientation counts from 1 and the options from 0: 1 selects portrait at index 0,
    // and 2 selects landscape at index 1.
    if (_controlOrientationButtonGroup)
        _controlOrientationButtonGroup->SelectWithoutNotify(Prefs::Orientation() - 1);
    if (_controlsButtonGroup) _controlsButtonGroup->SelectWithoutNotify(Prefs::Control());
    // With notification: their handlers write the same values back.
    if (_sensivitySlider) _sensivitySlider->SetValue(Prefs::Sensitivity());
    if (_opacitySlider) _opacitySlider->SetValue(Prefs::ControllerOpacity());
}

// Everything on this tab is set silently, so showing the stored graphics settings does not run
// their handlers and apply them again.
void SettingsMenuWindow::UpdateGraphicsTab() {
    const auto select = [](const Ref<ButtonGroup>& group, const std::string& option) {
        if (group) group->SelectWithoutNotify(option);
    };
    const auto show = [](const Ref<SwitchToggleButton>& toggle, bool on) {
        if (toggle) toggle->SetSwitchStateWithoutNotify(on);
    };
    const auto place = PlaceSilently;
    select(_qualityPresetButtonGroup, Prefs::QualityPreset());
    show(_dynamicLightsToggle, Prefs::DynamicLights() == 1);
    // The setting is stored as text but shown as a switch, so any text other than "High" reads as
    // off.
    show(_rainDropQualityToggle, Prefs::RainDropsQuality() == "High");
    show(_reflectionsToggle, Prefs::RealTimeRainReflection());
    show(_postProcessingToggle, Prefs::PostProcessing() == 1);
    select(_textureQualityButtonGroup, Prefs::TextureQuality());
    select(_shadowQualityButtonGroup, Prefs::ShadowQuality());
    select(_cloudQualityButtonGroup, Prefs::CloudsQuality());
    select(_vegetationDensityButtonGroup, Prefs::VegetationDensity());
    // A cap the window does not offer (45 from an older build) reads as no cap.
    const int fps = Prefs::LimitFps();
    // The text has to be an option name of the group. FpsOf reads the same names on the way back:
    // "60" becomes 60 and "Unlimited" becomes 0.
    select(_fpsLimitButtonGroup, fps == 30 ? "30" : fps == 60 ? "60" : "Unlimited");
    place(_resolutionSlider, Prefs::Resolution());
    place(_renderScaleSlider, Prefs::RenderScale());
    place(_bloomIntensitySlider, Prefs::BloomIntensity());
}

void SettingsMenuWindow::UpdateTruckTab() {
    // Unlike PlaceSilently this notifies, as the sliders of the input tab do, so a changed value
    // reaches wired handlers such as SetTruckStability.
    const auto set = [](const Ref<Slider>& slider, float value) {
        if (slider) slider->SetValue(value);
    };
    set(_truckStabilitySlider, Prefs::TruckStability());
    set(_trailerStabilitySlider, Prefs::TrailerStability());
    set(_cabinSuspensionSlider, Prefs::CabinDamper());
    set(_suspensionSlider, Prefs::TruckDamper());
    set(_throttleSensivitySlider, Prefs::ThrottlePressRate());
    set(_brakeSensivitySlider, Prefs::BrakePressRate());
}

// Placed silently, so showing the volumes does not call the volume handlers; PlaceSilently
// refreshes the read-outs instead.
void SettingsMenuWindow::UpdateAudioTab() {
    const auto place = PlaceSilently;
    place(_masterVolumeSlider, Prefs::MasterVolume());
    place(_engineVolumeSlider, Prefs::EngineVolume());
    place(_musicVolumeSlider, Prefs::MusicVolume());
    place(_sfxVolumeSlider, Prefs::SfxVolume());
    place(_environmentVolumeSlider, Prefs::EnvironmentVolume());
    place(_radioVolumeSlider, Prefs::RadioVolume());
}

}  // namespace Orvex
