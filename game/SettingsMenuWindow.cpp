/*
 * Turns widget changes on the settings screen into stored settings and passes on the few that must
 * take effect at once. Each handler writes to Prefs first and only then looks for the object that
 * shows or plays the result, so a missing object costs the immediate effect but not the setting.
 * Graphics handlers end in AnyGraphicChange, which comes back through SetQualityPreset with
 * "Custom". Controls corrected from here are moved with SelectWithoutNotify, so that the
 * correction does not raise their handlers again.
 */
#include "game/SettingsMenuWindow.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Slider.h"
#include "foundation/ButtonGroup.h"
#include "foundation/OrientationHandler.h"
#include "foundation/Prefs.h"
#include "foundation/SwitchToggleButton.h"
#include "foundation/UIManager.h"
#include "game/Enums.h"
#include "game/MusicManager.h"
#include "game/QualityAdaption.h"
#include "game/SkySettingsRole.h"
#include "game/TransitionController.h"

namespace Orvex {

namespace {

constexpr std::string_view Tag = "SettingsMenuWindow";
// These two numbers are what Prefs keeps as the orientation, so changing them would give settings
// already saved another meaning.
constexpr int PortraitNumber = 1;
constexpr int LandscapeNumber = 2;

}  // namespace

void SettingsMenuWindow::Awake() {
    UIResponsiveWindow::Awake();
    // Wiring belongs to creation rather than to opening: repeated on each opening, it would
    // connect the same handlers again.
    WireWidgets();
}

void SettingsMenuWindow::SetEnabled(bool state) {
    UIResponsiveWindow::SetEnabled(state);
    // Only opening refills; on closing, the handlers have already stored every change, so there is
    // nothing to write back.
    if (state) UpdateVisuals();
}

void SettingsMenuWindow::OnOrientationChanged() {
    // The new layout's view is shown first, so its widgets have started before they are filled.
    if (IsWindowActive()) UpdateViewVisibility();
    // Runs for a closed window too, unlike the view switch above.
    UpdateVisuals();
}

void SettingsMenuWindow::OpenTab(std::string tabName) {
    const std::array<Ref<GameObject>, 5> tabs{_inputTab, _graphicsTab, _truckTab, _gameplayTab, _audioTab};
    // The name is checked against all tabs before any is touched; with a single pass, an unknown
    // name would match nothing and hide all of them. The comparison is exact: "Audio" shows that
    // tab and hides the rest, while "audio" is reported as unknown. Tabs that are not set are
    // skipped in both passes.
    bool known = false;
    for (const Ref<GameObject>& tab : tabs) known = known || (tab && tab->name() == tabName);
    if (!known) {
        Log::Error(Tag, "no tab \"{0}\"; the tabs are unchanged", tabName);
        return;
    }
    for (const Ref<GameObject>& tab : tabs)
        if (tab) tab->SetActive(tab->name() == tabName);
}

// Input tab.

void SettingsMenuWindow::SetControl(int control) {
    Prefs::SetControl(control);
}
void SettingsMenuWindow::SetSensivity(float value) {
    Prefs::SetSensitivity(value);
}
void SettingsMenuWindow::SetOpacity(float value) {
    Prefs::SetControllerOpacity(value);
}

void SettingsMenuWindow::SetOrientation(bool isLandscape) {
    // Read before the write below, as the comparison further down needs the old value to tell a
    // real change from a repeated choice.
    const int previous = Prefs::Orientation();
    Prefs::SetOrientation(isLandscape ? LandscapeNumber : PortraitNumber);
    // The joystick scheme does not fit the landscape layout.
    if (isLandscape && Prefs::Control() == static_cast<int>(Enums::Control::Joystick)) {
        // Both the stored scheme and the highlighted button have to move, or the input tab would
        // show a scheme that is no longer in use. Button 0 stands for the button scheme, so the
        // order of that group matters here.
        Prefs::SetControl(static_cast<int>(Enums::Control::Buttons));
        if (_controlsButtonGroup) _controlsButtonGroup->SelectWithoutNotify(0);
    }
    // With landscape (2) already stored, choosing landscape again ends here without a rotation.
    // The joystick correction comes earlier on purpose of order: it applies even when the
    // orientation stays the same.
    if (previous == Prefs::Orientation()) return;
    // Captures nothing and looks both objects up when it runs, so the transition can call it later
    // without depending on this window still existing.
    const auto rotated = [] {
        if (const Ref<UIManager> ui = UIManager::Instance()) ui->UpdateOrientation();
        if (const Ref<OrientationHandler> handler = OrientationHandler::Instance())
            handler->UpdateOrientation();
    };
    if (const Ref<TransitionController> transition = TransitionController::Instance()) {
        // The transition receives the step as a callback; returning here keeps it from also being
        // run directly below.
        transition->RotatePhone(isLandscape, rotated);
        return;
    }
    WarnOnce("TransitionController", "the rotation animation (the orientation is applied at once)");
    rotated();
}

// Graphics tab.

void SettingsMenuWindow::SetQualityPreset(std::string name) {
    // Reached from AnyGraphicChange after a single value was stored. Only the preset's name and
    // the highlighted button change, so the values set by hand stay as they are. No refill is
    // needed, because the widget that raised the change already shows its value.
    if (name == "Custom") {
        Prefs::SetQualityPreset(name);
        if (_qualityPresetButtonGroup) _qualityPresetButtonGroup->SelectWithoutNotify(name);
        return;
    }
    if (const Ref<QualityAdaption> adaption = Adaption()) {
        adaption->SetPreset(name, false);
    } else {
        WarnOnce("QualityAdaption", "its preset step (the values are stored here)");
        // The static step stores the preset's values without an adapter in the scene, so the
        // refill below has the new values to show in either case.
        QualityAdaption::StorePreset(name);
    }
    UpdateGraphicsTab();
}

void SettingsMenuWindow::SetDynamicLights(int isOn) {
    // The value is stored first, then the preset's name. For example, SetRenderScale(0.8f) under a
    // named preset leaves 0.8 stored and the preset at "Custom", with the other graphics values
    // unchanged. The graphics handlers below follow the same order.
    Prefs::SetDynamicLights(isOn);
    AnyGraphicChange();
}

void SettingsMenuWindow::SetRainDropQuality(bool isHigh) {
    // The switch's two positions become the names "High" and "Low", and the sky is then given the
    // value read back from Prefs. The preset turns to "Custom" whether or not a sky was found.
    Prefs::SetRainDropsQuality(isHigh ? "High" : "Low");
    if (const Ref<SkySettingsRole> sky = FindObjectOfType<SkySettingsRole>())
        sky->SetRainDrops(Prefs::RainDropsQuality());
    else
        WarnOnce("SkySettingsRole", "the sky's raindrops");
    AnyGraphicChange();
}

void SettingsMenuWindow::SetReflections(bool isOn) {
    Prefs::SetRealTimeRainReflection(isOn);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetPostProcessing(int isOn) {
    Prefs::SetPostProcessing(isOn);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetTextureQuality(std::string name) {
    Prefs::SetTextureQuality(name);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetShadows(std::string name) {
    Prefs::SetShadowQuality(name);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetCloudQuality(std::string name) {
    Prefs::SetCloudsQuality(name);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetVegetationDensity(std::string name) {
    Prefs::SetVegetationDensity(name);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetFPSLimit(int fps) {
    Prefs::SetLimitFps(fps);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetResoultion(float value) {
    Prefs::SetResolution(value);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetRenderScale(float value) {
    Prefs::SetRenderScale(value);
    AnyGraphicChange();
}
void SettingsMenuWindow::SetBloomIntensity(float value) {
    Prefs::SetBloomIntensity(value);
    AnyGraphicChange();
}

// Truck and gameplay tabs: stored only; the appliers and the truck read them.

void SettingsMenuWindow::SetTruckStability(float value) {
    Prefs::SetTruckStability(value);
}
void SettingsMenuWindow::SetTrailerStability(float value) {
    Prefs::SetTrailerStability(value);
}
void SettingsMenuWindow::SetCabinSuspension(float value) {
    // The stored name differs from the handler's: cabin suspension is kept as the cabin damper,
    // and suspension below as the truck damper.
    Prefs::SetCabinDamper(value);
}
void SettingsMenuWindow::SetSuspension(float value) {
    Prefs::SetTruckDamper(value);
}
void SettingsMenuWindow::SetThrottleSensivity(float value) {
    // Throttle and brake sensitivity are stored as press rates, separate from the input tab's
    // general sensitivity.
    Prefs::SetThrottlePressRate(value);
}
void SettingsMenuWindow::SetBrakeSensivity(float value) {
    Prefs::SetBrakePressRate(value);
}
void SettingsMenuWindow::SetDriverHands(bool shown) {
    Prefs::SetDriverHands(shown);
}

// Audio tab: stored, then heard at once through the mixer.

#define ORVEX_SETTINGS_VOLUME(Handler, Stored, Front)                                \
    void SettingsMenuWindow::Handler(float value) {                                  \
        Prefs::Set##Stored(value);                                                   \
        if (const Ref<MusicManager> music = MusicManager::Instance())                \
            music->Set##Front(value);                                                \
        else                                                                         \
            WarnOnce("MusicManager", "the mixer volume (the value is stored only)"); \
    }
// The arguments are the handler, the Prefs setter's suffix and the MusicManager setter's suffix.
// SetTruckVolume is the one whose handler name differs from the other two: it writes and plays the
// engine volume.
ORVEX_SETTINGS_VOLUME(SetMasterVolume, MasterVolume, MasterVolume)
ORVEX_SETTINGS_VOLUME(SetTruckVolume, EngineVolume, EngineVolume)
ORVEX_SETTINGS_VOLUME(SetEnvironmentVolume, EnvironmentVolume, EnvironmentVolume)
ORVEX_SETTINGS_VOLUME(SetSfxVolume, SfxVolume, SfxVolume)
ORVEX_SETTINGS_VOLUME(SetMusicVolume, MusicVolume, MusicVolume)
ORVEX_SETTINGS_VOLUME(SetTrailerVolume, TrailerVolume, TrailerVolume)
#undef ORVEX_SETTINGS_VOLUME

Ref<QualityAdaption> SettingsMenuWindow::Adaption() {
    // A found adapter is kept for later calls; while none is found, each call searches again, so
    // one that appears later is still picked up.
    if (!_qualityAdaption) _qualityAdaption = FindObjectOfType<QualityAdaption>(true);
    return _qualityAdaption;
}

void SettingsMenuWindow::WarnOnce(std::string_view what, std::string_view step) {
    // The insert fails when the name is already in the set, which ends the call. The key is the
    // missing object alone, not the step: without a MusicManager, moving the master slider and
    // then the music slider gives one warning. The set belongs to the window, so a new window
    // warns afresh.
    if (!reported.insert(std::string(what)).second) return;
    Log::Warning(Tag, "{0} is missing: {1} skipped", what, step);
}

void SettingsMenuWindow::Reflect(TypeBuilder<SettingsMenuWindow>& type) {
    // Methods are registered under text names that do not follow a rename in C++. Data that refers
    // to a handler by name needs the exact spelling used here, including "SetSensivity" and
    // "SetResoultion".
    type.Base<UIResponsiveWindow>()
        .Field("_qualityAdaption", &SettingsMenuWindow::_qualityAdaption)
        .Method("UpdateVisuals", &SettingsMenuWindow::UpdateVisuals)
        .Method("OpenTab", &SettingsMenuWindow::OpenTab)
        .Method("SetControl", &SettingsMenuWindow::SetControl)
        .Method("SetSensivity", &SettingsMenuWindow::SetSensivity)
        .Method("SetOpacity", &SettingsMenuWindow::SetOpacity)
        .Method("SetOrientation", &SettingsMenuWindow::SetOrientation)
        .Method("SetQualityPreset", &SettingsMenuWindow::SetQualityPreset)
        .Method("SetDynamicLights", &SettingsMenuWindow::SetDynamicLights)
        .Method("SetRainDropQuality", &SettingsMenuWindow::SetRainDropQuality)
        .Method("SetReflections", &SettingsMenuWindow::SetReflections)
        .Method("SetPostProcessing", &SettingsMenuWindow::SetPostProcessing)
        .Method("SetTextureQuality", &SettingsMenuWindow::SetTextureQuality)
        .Method("SetShadows", &SettingsMenuWindow::SetShadows)
        .Method("SetCloudQuality", &SettingsMenuWindow::SetCloudQuality)
        .Method("SetVegetationDensity", &SettingsMenuWindow::SetVegetationDensity)
        .Method("SetFPSLimit", &SettingsMenuWindow::SetFPSLimit)
        .Method("SetResoultion", &SettingsMenuWindow::SetResoultion)
        .Method("SetRenderScale", &SettingsMenuWindow::SetRenderScale)
        .Method("SetBloomIntensity", &SettingsMenuWindow::SetBloomIntensity)
        .Method("SetTruckStability", &SettingsMenuWindow::SetTruckStability)
        .Method("SetTrailerStability", &SettingsMenuWindow::SetTrailerStability)
        .Method("SetCabinSuspension", &SettingsMenuWindow::SetCabinSuspension)
        .Method("SetSuspension", &SettingsMenuWindow::SetSuspension)
        .Method("SetThrottleSensivity", &SettingsMenuWindow::SetThrottleSensivity)
        .Method("SetBrakeSensivity", &SettingsMenuWindow::SetBrakeSensivity)
        .Method("SetDriverHands", &SettingsMenuWindow::SetDriverHands)
        .Method("SetMasterVolume", &SettingsMenuWindow::SetMasterVolume)
        .Method("SetTruckVolume", &SettingsMenuWindow::SetTruckVolume)
        .Method("SetEnvironmentVolume", &SettingsMenuWindow::SetEnvironmentVolume)
        .Method("SetSfxVolume", &SettingsMenuWindow::SetSfxVolume)
        .Method("SetMusicVolume", &SettingsMenuWindow::SetMusicVolume)
        .Method("SetTrailerVolume", &SettingsMenuWindow::SetTrailerVolume)
        .Method("AnyGraphicChange", &SettingsMenuWindow::AnyGraphicChange);
}

}  // namespace Orvex
