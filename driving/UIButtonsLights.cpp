/*
 * Runs the turn signals and brake lamps, performs the panel's frame step and registers its members
 * for reflection. SignalClick stores the chosen state in the controller and starts Blink, which
 * reads that state again at every step and passes it to the lamps, projectors, dashboard and
 * sounds. StepSignalCancelling watches the steering and ends a signal by calling SignalClick with
 * the state already active. The blinking flag ties them together: Blink raises it, and clearing it
 * ends the loop.
 */
#include <algorithm>

#include "driving/ControlsWindow.h"
#include "driving/UIButtons.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/StandardInput.h"
#include "foundation/UIWindowManager.h"
#include "game/GameManager.h"
#include "game/SkyRole.h"
#include "truck/Interior.h"
#include "truck/SkyLightsRole.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

using Indicator = Enums::IndicatorState;

// Returned as the base role, since the day test in SetBrakeLights works on it even when the object
// is not a SkyLightsRole.
Ref<SkyRole> Sky() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? manager->skyValues : Ref<SkyRole>();
}

// Projectors are optional: an unset reference is skipped.
void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// The controller keeps the state as a plain int, so it is clamped before the cast: a stored 7
// reads as 3 and -1 as 0. Without a controller the signal counts as off.
Indicator UIButtons::CurrentIndicator() const {
    return controller ? Indicator(std::clamp(controller->currentIndicatorState, 0, 3)) : Indicator::Off;
}

// Changes only the picture in the controls window. Without a window manager or that window nothing
// happens, and the lamps are unaffected.
void UIButtons::SetIndicatorDisplay(Indicator state) {
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    if (const Ref<ControlsWindow> window =
            windows ? windows->GetWindow<ControlsWindow>() : Ref<ControlsWindow>())
        window->SetIndicatorUIVisual(state);
}

// Darkens both sides at once but leaves the stored state and the blinking flag alone, so a running
// Blink lights them again at its next "on" step.
void UIButtons::SwitchIndicatorsOff() {
    SetIndicatorLights("LeftIndicatorIntensity", false, indicatorLeftProjector,
                       trailerIndicatorLeftProjector);
    SetIndicatorLights("RightIndicatorIntensity", false, indicatorRightProjector,
                       trailerIndicatorRightProjector);
}

void UIButtons::SetBrakeLights(bool on) {
    const Ref<SkyRole> sky = Sky();
    SkyLightsRole* lights = dynamic_cast<SkyLightsRole*>(sky.Get());
    // With no sky role this is false, so the lamp colour below is left as it is.
    const bool night = sky && !sky->isDay();
    const bool trailer = controller && controller->trailerController;
    if (on) {
        Show(brakeProjector, true);
        if (trailer) Show(trailerBrakeProjector, true);
    } else {
        // With a light mode on, the projectors stay visible after the brake is released; they are
        // hidden only when lightStatus is 0.
        if (lightStatus == 0) Show(brakeProjector, false);
        if (trailer && lightStatus == 0) Show(trailerBrakeProjector, false);
    }
    if (!lights) return;
    lights->isBraking = on;
    if (night && lights->brakeLight) {
        // Releasing the brake halves the glow instead of removing it: 0.4 falls to 0.2 with
        // post-processing, 0.2 to 0.1 without. By day the colour is not touched.
        const float alpha =
            on ? (lights->postProcessing ? 0.4f : 0.2f) : (lights->postProcessing ? 0.2f : 0.1f);
        lights->brakeLight->SetColor("_Color", Color(1.0f, 0.17f, 0.17f, alpha));
    }
}

// Works as a toggle: the direction already active switches the signal off, another one replaces
// it. StepSignalCancelling depends on this when it passes the current state.
void UIButtons::SignalClick(Indicator direction) {
    // A turn completed under the previous signal must not cancel the new one as soon as the wheel
    // is centred.
    signalTurnComplete = false;
    SetIndicatorDisplay(Indicator::Off);
    // Both sides go dark first. When left changes to right, the running routine may sleep for up
    // to half a second more, and the left lamps would stay lit until then.
    SwitchIndicatorsOff();
    if (controller) {
        if (direction == CurrentIndicator()) {
            controller->currentIndicatorState = int(Indicator::Off);
            blinking = false;
        } else {
            controller->currentIndicatorState = int(direction);
            // A routine that is already running picks up the new state at its next step. Starting
            // a second one would make two loops drive the same lamps out of step.
            if (!blinking) blinkRoutine = StartCoroutine(Blink());
        }
    }
    Click();
    // This and the test below need Blink to have run up to its first wait inside StartCoroutine,
    // because Blink is what sets blinking. Were it still false here, the new routine would be
    // stopped again.
    if (SkyLightsRole* lights = dynamic_cast<SkyLightsRole*>(Sky().Get())) lights->isIndicating = blinking;
    VehicleAudio* audio = controller ? controller->vehicleAudio.Get() : nullptr;
    if (blinking) {
        // The routine switches it on again at its next "on" step.
        if (audio && audio->extras.blinkerOn) audio->extras.blinkerOn->SetEnabled(false);
        return;
    }
    // Clearing the flag alone is not enough. If a signal is switched off and another chosen 0.2
    // seconds later, the old routine would wake, find blinking true again and carry on beside the
    // new one.
    blinkRoutine.Stop();
    if (audio && audio->extras.blinkerOff) audio->extras.blinkerOff->SetEnabled(false);
    SetIndicatorDisplay(Indicator::Off);
}

// Each blinker source plays when enabled: one per phase.
void UIButtons::SetBlinkerSound(bool on) {
    // The two sources are kept opposite to each other, so each step silences one phase's sound as
    // it enables the other's.
    VehicleAudio* audio = controller ? controller->vehicleAudio.Get() : nullptr;
    if (!audio) return;
    if (audio->extras.blinkerOn) audio->extras.blinkerOn->SetEnabled(on);
    if (audio->extras.blinkerOff) audio->extras.blinkerOff->SetEnabled(!on);
}

// Every half second while blinking: the on phase lights the state's sides, the off phase none.
Coroutine UIButtons::Blink() {
    // Set here and not by the callers, so SignalClick and OnEnable only have to start the routine.
    blinking = true;
    bool on = true;
    while (blinking) {
        // Read afresh at each step, which lets SignalClick change the side without restarting the
        // loop.
        const Indicator state = CurrentIndicator();
        SetIndicatorDisplay(on ? state : Indicator::Off);
        const bool left = on && (state == Indicator::Left || state == Indicator::Hazard);
        const bool right = on && (state == Indicator::Right || state == Indicator::Hazard);
        SetIndicatorLights("LeftIndicatorIntensity", left, indicatorLeftProjector,
                           trailerIndicatorLeftProjector);
        SetIndicatorLights("RightIndicatorIntensity", right, indicatorRightProjector,
                           trailerIndicatorRightProjector);
        SetBlinkerSound(on);
        on = !on;
        // Each phase lasts half a second, so a full on and off cycle takes one second. The loop
        // tests blinking only after this wait.
        co_await WaitForSeconds(0.5f);
    }
}

// Drives one side everywhere it shows. The same property name is used for the truck's material,
// the dashboard and the trailer's material, so all three must know it.
void UIButtons::SetIndicatorLights(const std::string& intensityPropertyName, bool state,
                                   Ref<GameObject> projector, Ref<GameObject> trailerProjector) {
    // One field serves both sides and keeps the value of the last call. In the "on" phase of a
    // left signal it becomes 2 for the left and then 0 for the right, so it does not tell whether
    // a signal is lit.
    _intensity = state ? 2 : 0;
    if (controller && controller->lightsMaterial)
        controller->lightsMaterial->SetFloat(intensityPropertyName, float(_intensity));
    if (controller && controller->interior)
        controller->interior->SetDashboardMaterial(intensityPropertyName, float(_intensity));
    Show(projector, state);
    // Trailer lamps are touched only while the controller has a trailer; otherwise their projector
    // keeps its last state.
    if (controller && controller->trailerController) {
        Show(trailerProjector, state);
        if (controller->trailerController->lightsTrailerMaterial)
            controller->trailerController->lightsTrailerMaterial->SetFloat(intensityPropertyName,
                                                                           float(_intensity));
    }
}

// A turn completes once the wheel turned past a threshold that narrows with speed; the signal goes
// off when the wheel is back near the centre. Hazard is never cancelled.
void UIButtons::StepSignalCancelling() {
    if (!blinking || !controller || !controller->standardInput) return;
    const float input = controller->standardInput->externalSteer();
    const Indicator state = CurrentIndicator();
    // Tested before the threshold, so a turn noted in this call can cancel the signal in a later
    // call at the earliest.
    if (signalTurnComplete && input > -0.05f && input < 0.05f) {
        blinking = false;
        // Passing the active state takes the switch-off branch, which also stops the routine,
        // clears the stored state and resets signalTurnComplete.
        SignalClick(state);
        return;
    }
    const float k = std::clamp(controller->speedInKph() / 100.0f, 0.0f, 1.0f);
    // Standing still needs 0.35 of steering, 50 km/h needs 0.25, and 100 km/h or more needs 0.15.
    // At 50 km/h a left signal notes the turn at -0.3 and goes off once the wheel is back at
    // -0.03. The smallest threshold stays above the 0.05 centre zone, so one steering value cannot
    // meet both tests.
    const float threshold = 0.35f - 0.2f * k;
    // Left is negative steering. Only a turn towards the signalled side counts, and hazard matches
    // neither case, so it never sets the flag.
    if ((state == Indicator::Left && input < -threshold) || (state == Indicator::Right && input > threshold))
        signalTurnComplete = true;
}

// The frame step: the gamepad bindings, the signals' automatic cancelling on every third frame,
// the slide of the extra buttons, then the side windows.
void UIButtons::Update() {
    // Gamepad input waits for isSet; the three steps below run without it.
    if (isSet) StepGamePad();
    if (Time::frameCount() % 3 == 0) StepSignalCancelling();
    StepOtherButtons(Time::deltaTime());
    StepWindows(Time::deltaTime());
}

void UIButtons::ImageSprite::Reflect(TypeBuilder<ImageSprite>& type) {
    type.Field("image", &ImageSprite::image)
        .Field("defaultSprite", &ImageSprite::defaultSprite)
        .Field("pressedSprite", &ImageSprite::pressedSprite)
        .Field("pressed2Sprite", &ImageSprite::pressed2Sprite);
}

// The strings are the registered names and need not match the C++ identifiers: _lightStatus goes
// through a getter and setter, not straight to the field. Renaming a C++ member leaves its
// registered name unchanged, while editing a string changes the name seen from outside.
void UIButtons::Reflect(TypeBuilder<UIButtons>& type) {
    type.Base<Behaviour>()
        .Field("stick", &UIButtons::stick)
        .Field("gear", &UIButtons::gear)
        .Field("isReverse", &UIButtons::isReverse)
        .Field("isNeutral", &UIButtons::isNeutral)
        .Property("_lightStatus", &UIButtons::LightStatus, &UIButtons::SetLightStatus)
        .Field("isInterior", &UIButtons::isInterior)
        .Field("blinking", &UIButtons::blinking)
        .Field("isHornPressing", &UIButtons::isHornPressing)
        .Field("truckHp", &UIButtons::truckHp)
        .Field("hasRetarder", &UIButtons::hasRetarder)
        .Field("handbrake", &UIButtons::handbrake)
        .Field("handbrakePressed", &UIButtons::handbrakePressed)
        .Field("isFirstHandBrake", &UIButtons::isFirstHandBrake)
        .Field("ccSpeed", &UIButtons::ccSpeed)
        .Field("cruiseControl", &UIButtons::cruiseControl)
        .Field("retarder", &UIButtons::retarder)
        .Field("retarderLevel", &UIButtons::retarderLevel)
        .Field("alpha", &UIButtons::alpha)
        .Field("normal", &UIButtons::normal)
        .Method("CruiseControl", &UIButtons::CruiseControl)
        .Method("CruiseControlIncrease", &UIButtons::CruiseControlIncrease)
        .Method("CruiseControlDecrease", &UIButtons::CruiseControlDecrease)
        .Method("CancelCC", &UIButtons::CancelCC)
        .Method("Retarder", &UIButtons::Retarder)
        .Method("RedarderOnOff", &UIButtons::RedarderOnOff)
        .Method("Handbrake", &UIButtons::Handbrake)
        .Method("DisconnectTrailer", &UIButtons::DisconnectTrailer)
        .Field("engineRunning", &UIButtons::engineRunning)
        .Field("finishedStarting", &UIButtons::finishedStarting)
        .Field("canStartEngine", &UIButtons::canStartEngine)
        .Method("StartStop", &UIButtons::StartStop)
        .Method("StartEngineAnimation", &UIButtons::StartEngineAnimation)
        .Method("GearChangeMode", &UIButtons::GearChangeMode)
        .Method("GearChange", &UIButtons::GearChange)
        .Method("GearChangeManual", &UIButtons::GearChangeManual)
        .Method("GearUpGamePad", &UIButtons::GearUpGamePad)
        .Method("GearDownGamePad", &UIButtons::GearDownGamePad)
        .Method("SetBrakeLights", &UIButtons::SetBrakeLights)
        .Field("diffLock", &UIButtons::diffLock)
        .Field("intLights", &UIButtons::intLights)
        .Field("pwrMode", &UIButtons::pwrMode)
        .Field("wipers", &UIButtons::wipers)
        .Field("windowOpen", &UIButtons::windowOpen)
        .Field("windowClose", &UIButtons::windowClose)
        .Field("isGamePad", &UIButtons::isGamePad)
        .Field("isSet", &UIButtons::isSet)
        .Field("sideWindowPosition", &UIButtons::sideWindowPosition)
        .Field("isOtherButtonsVisible", &UIButtons::isOtherButtonsVisible)
        .Field("lastOtherButtonsState", &UIButtons::lastOtherButtonsState)
        .Field("otherButtonsAnimLerp", &UIButtons::otherButtonsAnimLerp)
        .Field("isTextVisible", &UIButtons::isTextVisible)
        .Field("isBeaconOn", &UIButtons::isBeaconOn)
        .Field("interiorLightOn", &UIButtons::interiorLightOn)
        .Field("wiperSpeed", &UIButtons::wiperSpeed)
        .Field("isDiffLocked", &UIButtons::isDiffLocked)
        .Field("isPowerModeOn", &UIButtons::isPowerModeOn)
        .Field("signalTurnComplete", &UIButtons::signalTurnComplete)
        .Field("_intensity", &UIButtons::_intensity)
        .Property("WindowsUpPressed", &UIButtons::WindowsUpPressed, &UIButtons::SetWindowsUpPressed)
        .Property("WindowsDownPressed", &UIButtons::WindowsDownPressed, &UIButtons::SetWindowsDownPressed)
        .Method("Headlights", &UIButtons::Headlights)
        .Method("TurnOffLights", &UIButtons::TurnOffLights)
        .Method("SetInterior", &UIButtons::SetInterior)
        .Method("BeaconLights", &UIButtons::BeaconLights)
        .Method("InteriorLight", &UIButtons::InteriorLight)
        .Method("Horn", &UIButtons::Horn)
        .Method("Wipers", &UIButtons::Wipers)
        .Method("CameraClick", &UIButtons::CameraClick)
        .Method("ShowHideOtherButtons", &UIButtons::ShowHideOtherButtons)
        .Method("HideOtherButtons", &UIButtons::HideOtherButtons)
        .Method("DifferentialLock", &UIButtons::DifferentialLock)
        .Method("LiftAxle", &UIButtons::LiftAxle)
        .Method("PowerMode", &UIButtons::PowerMode)
        .Method("RespawnVehicle", &UIButtons::RespawnVehicle)
        .Method("ConnectTrailer", &UIButtons::ConnectTrailer)
        .Method("SetBackAction", &UIButtons::SetBackAction)
        .Method("ShowMessage", &UIButtons::ShowMessage)
        .Method("SetButtonsVisibility", &UIButtons::SetButtonsVisibility)
        .Method("SignalClick", [](UIButtons& panel, int direction) {
            // Callers by name pass a plain int, so the range is checked before the cast; a value
            // such as 4 or -1 is ignored.
            if (direction >= 0 && direction <= 3) panel.SignalClick(Indicator(direction));
        });
}

}  // namespace Orvex
