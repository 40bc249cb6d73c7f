#pragma once
#include <set>
#include <string>
#include <string_view>

#include "foundation/UIResponsiveWindow.h"

class GameObject;
class Slider;

namespace Orvex {

class ButtonGroup;
class QualityAdaption;
class SwitchToggleButton;

// The settings screen: five tabs of controls that show the stored settings and write every change
// straight back to them.
//
// - Opening the window and an orientation change refill every tab from the stored settings.
// - Audio changes reach the mixer at once, an orientation change rotates the screen at once and
//   the raindrop quality reaches the sky at once; everything else waits for the appliers
//   (LoadSettings::ReloadSettings when the window closes in "World").
// - Every graphics change turns the preset to "Custom"; picking a named preset stores its values
//   (without applying them) and refills the graphics tab.
// - Sliders, switches and button groups of both layouts are wired to the handlers when the window
//   is created (the table's keys name them); the tab buttons and the closing control are listeners
//   in the scene data.
// - A missing neighbour (quality adapter, sky, mixer front, transition) skips its own step with one
//   warning naming it; the stored value is still written.
class SettingsMenuWindow : public UIResponsiveWindow {
public:
    Ref<ButtonGroup> _controlOrientationButtonGroup;
    Ref<ButtonGroup> _controlsButtonGroup;
    Ref<Slider> _sensivitySlider;
    Ref<Slider> _opacitySlider;
    Ref<ButtonGroup> _qualityPresetButtonGroup;
    Ref<SwitchToggleButton> _dynamicLightsToggle;
    Ref<SwitchToggleButton> _rainDropQualityToggle;
    Ref<SwitchToggleButton> _reflectionsToggle;
    Ref<SwitchToggleButton> _postProcessingToggle;
    Ref<ButtonGroup> _textureQualityButtonGroup;
    Ref<ButtonGroup> _shadowQualityButtonGroup;
    Ref<ButtonGroup> _cloudQualityButtonGroup;
    Ref<ButtonGroup> _vegetationDensityButtonGroup;
    Ref<ButtonGroup> _fpsLimitButtonGroup;
    Ref<Slider> _resolutionSlider;
    Ref<Slider> _renderScaleSlider;
    Ref<Slider> _bloomIntensitySlider;
    Ref<Slider> _truckStabilitySlider;
    Ref<Slider> _trailerStabilitySlider;
    Ref<Slider> _cabinSuspensionSlider;
    Ref<Slider> _suspensionSlider;
    Ref<Slider> _throttleSensivitySlider;
    Ref<Slider> _brakeSensivitySlider;
    Ref<SwitchToggleButton> _driverHandsToggle;
    Ref<Slider> _masterVolumeSlider;
    Ref<Slider> _engineVolumeSlider;
    Ref<Slider> _musicVolumeSlider;
    Ref<Slider> _sfxVolumeSlider;
    Ref<Slider> _environmentVolumeSlider;
    Ref<Slider> _radioVolumeSlider;
    Ref<GameObject> _inputTab;
    Ref<GameObject> _graphicsTab;
    Ref<GameObject> _truckTab;
    Ref<GameObject> _gameplayTab;
    Ref<GameObject> _audioTab;
    Ref<QualityAdaption> _qualityAdaption;  // found on first use, inactive objects included

    // Opens or closes the window; opening refills every tab.
    void SetEnabled(bool state) override;
    // Fills the tabs from the stored settings: input, graphics, truck, gameplay, audio.
    void UpdateVisuals();

    // Shows the tab object named "Input", "Graphics", "Truck", "Gameplay" or "Audio" and hides the
    // other four; another name changes nothing (one logged error).
    void OpenTab(std::string tabName);

    // Handlers the widgets raise with their new value.
    void SetControl(int control);
    void SetSensivity(float value);
    void SetOpacity(float value);
    void SetOrientation(bool isLandscape);
    void SetQualityPreset(std::string name);
    void SetDynamicLights(int isOn);
    void SetRainDropQuality(bool isHigh);
    void SetReflections(bool isOn);
    void SetPostProcessing(int isOn);
    void SetTextureQuality(std::string name);
    void SetShadows(std::string name);
    void SetCloudQuality(std::string name);
    void SetVegetationDensity(std::string name);
    // 30, 60, or 0 for unlimited.
    void SetFPSLimit(int fps);
    void SetResoultion(float value);
    void SetRenderScale(float value);
    void SetBloomIntensity(float value);
    void SetTruckStability(float value);
    void SetTrailerStability(float value);
    void SetCabinSuspension(float value);
    void SetSuspension(float value);
    void SetThrottleSensivity(float value);
    void SetBrakeSensivity(float value);
    void SetDriverHands(bool shown);
    void SetMasterVolume(float value);
    void SetTruckVolume(float value);
    void SetEnvironmentVolume(float value);
    void SetSfxVolume(float value);
    void SetMusicVolume(float value);
    void SetTrailerVolume(float value);
    // A graphics setting changed by hand: the preset becomes "Custom".
    void AnyGraphicChange() { SetQualityPreset("Custom"); }

    static void Reflect(TypeBuilder<SettingsMenuWindow>& type);

protected:
    void Awake() override;
    void OnOrientationChanged() override;
    void OnUpdateReferences() override;

private:
    void UpdateInputTab();
    void UpdateGraphicsTab();
    void UpdateTruckTab();
    void UpdateAudioTab();
    // Both layouts' widgets, once each, to the handlers named by their keys.
    void WireWidgets();
    Ref<QualityAdaption> Adaption();
    void WarnOnce(std::string_view what, std::string_view step);

    std::set<std::string, std::less<>> reported;
};

}  // namespace Orvex
