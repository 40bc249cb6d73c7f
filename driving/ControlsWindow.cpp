/*
 * Connects the on-screen driving controls to the player's input, truck and button panel. Each
 * entry point looks up its collaborators when called and skips what it can't find, so the window
 * doesn't depend on the order in which they appear. UpdateControls is the common path for
 * orientation changes and hiding: it refreshes or disables the control groups and passes the
 * stored scheme on to the input. Horn answers and the stop before a gear change run as coroutines,
 * whose handles keep them from piling up.
 */
#include "driving/ControlsWindow.h"

#include "driving/ControlGroup.h"
#include "driving/HornAlert.h"
#include "driving/NewVehicleCameraController.h"
#include "driving/SteeringControlElement.h"
#include "driving/UIButtons.h"
#include "driving/VehicleInput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "foundation/Prefs.h"
#include "foundation/UIManager.h"
#include "game/GameManager.h"
#include "game/TrafficPlayerRole.h"
#include "game/TrafficRole.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

using Indicator = Enums::IndicatorState;
// These names must equal the groupName of the groups in the scene. Hiding disables every group in
// controlGroups, but showing refreshes only these four.
constexpr const char* ShownGroups[] = {"Throttle", "Brake", "Steering", "Gear"};

// Prefers the game manager's input and otherwise searches the scene, inactive objects included.
// The result may still be empty, so callers check it.
Ref<VehicleInput> Input() {
    const Ref<GameManager> manager = GameManager::Instance();
    Ref<VehicleInput> input = manager ? RefCast<VehicleInput>(manager->input) : Ref<VehicleInput>();
    return input ? input : FindObjectOfType<VehicleInput>(true);
}
Ref<UIButtons> Buttons() {
    const Ref<GameManager> manager = GameManager::Instance();
    Ref<UIButtons> buttons = manager ? RefCast<UIButtons>(manager->buttons) : Ref<UIButtons>();
    return buttons ? buttons : FindObjectOfType<UIButtons>(true);
}
// Unlike the two lookups above, this has no scene search: without a manager or a current player
// there is no truck.
Ref<VehicleController> Truck() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? RefCast<VehicleController>(manager->currentPlayer) : Ref<VehicleController>();
}

}  // namespace

void ControlsWindow::Awake() {
    if (windowName.empty()) windowName = "Controls";
    orientationSource = UIManager::Instance();
    // The returned listener id is kept because OnDestroy needs it to unsubscribe from the same
    // source.
    if (orientationSource)
        orientationListener = orientationSource->OnOrientationChange += [self = Ref<ControlsWindow>(this)] {
            if (self) self->UpdateControls();
        };
}

void ControlsWindow::OnDestroy() {
    if (orientationSource) orientationSource->OnOrientationChange -= orientationListener;
}

// Replaces the whole list with the groups found below the window, inactive ones included.
// GetControlGroup and UpdateControls work only from this list.
void ControlsWindow::GetControlGroups() {
    controlGroups = GetComponentsInChildren<ControlGroup>(true);
}

Ref<ControlGroup> ControlsWindow::GetControlGroup(const std::string& groupName) const {
    for (const Ref<ControlGroup>& group : controlGroups)
        if (group && group->groupName == groupName) return group;
    return {};
}

void ControlsWindow::SetControlsHidden(bool hidden) {
    if (!hidden) {
        const Ref<VehicleInput> input = Input();
        // Leaves the flag as it was, so controls hidden before walking stay hidden until a later
        // call made after walkMode ends.
        if (input && input->walkMode) return;
    }
    _controlsHidden = hidden;
    UpdateControls();
}

void ControlsWindow::UpdateControls() {
    if (_controlsHidden) {
        for (const Ref<ControlGroup>& group : controlGroups)
            if (group) group->DisableAllElements();
        // Returns before the scheme is written, so the input keeps its earlier control value while
        // the controls are hidden.
        return;
    }
    for (const char* name : ShownGroups) {
        const Ref<ControlGroup> group = GetControlGroup(name);
        if (!group) {
            Log::Error("Controls", "no control group \"{0}\" under the controls window", name);
            // A missing group is logged and skipped, so the remaining groups still refresh.
            continue;
        }
        group->RefreshControlElements();
    }
    // Needs a game manager even though Input() could find one by searching the scene; without a
    // manager the scheme isn't passed on.
    if (const Ref<VehicleInput> input = GameManager::Instance() ? Input() : Ref<VehicleInput>())
        input->control = Enums::Control(Prefs::Control());
}

void ControlsWindow::UpdateOpacity() {
    if (canvasGroup) canvasGroup->alpha = Prefs::ControllerOpacity();
}

// Both orientations get the picture, so the selector is already right after the screen turns.
void ControlsWindow::ShowGear(const Ref<Sprite>& picture) {
    if (gearImage.portrait) gearImage.portrait->sprite = picture;
    if (gearImage.landscape) gearImage.landscape->sprite = picture;
}

void ControlsWindow::SetGear(const std::string& targetGear) {
    const Ref<VehicleInput> input = Input();
    // A new choice first cancels the stop still running from the previous one. Going from D to R
    // quickly thus leaves only the R routine, and an unknown gear name cancels it without starting
    // anything else.
    if (input && input->stopVehicleRoutine) {
        input->stopVehicleRoutine.Stop();
        input->stopVehicleRoutine = {};
    }
    // D and R hand the change to a coroutine on the input, which gets the wanted gear, and the
    // handle is kept for the next call to cancel. The picture changes at once, without waiting for
    // that routine. N needs no such routine and goes straight to the button panel.
    if (targetGear == "D" || targetGear == "R") {
        ShowGear(targetGear == "D" ? gearD : gearR);
        if (input)
            input->stopVehicleRoutine = input->StartCoroutine(input->NaturallyStopVehicle(targetGear, {}));
    } else if (targetGear == "N") {
        ShowGear(gearN);
        if (const Ref<UIButtons> buttons = Buttons()) buttons->GearChangeMode("N");
    }
}

void ControlsWindow::SetThrottlePressed(bool pressed) {
    if (const Ref<VehicleInput> input = Input()) input->ThrottlePressed = pressed;
}
void ControlsWindow::SetBrakePressed(bool pressed) {
    if (const Ref<VehicleInput> input = Input()) input->BrakePressed = pressed;
}
void ControlsWindow::SetSteeringLeftPressed(bool pressed) {
    if (const Ref<VehicleInput> input = Input()) input->SteerLeftPressed = pressed;
}
void ControlsWindow::SetSteeringRightPressed(bool pressed) {
    if (const Ref<VehicleInput> input = Input()) input->SteerRightPressed = pressed;
}

// The panel's isHornPressing follows the held horn too: the multiplayer glue reads it as "held".
void ControlsWindow::SetHorn(bool state) {
    if (const Ref<UIButtons> buttons = Buttons()) buttons->isHornPressing = state;
    // Without a truck, audio and horn are both null, and the checks below skip the sound while the
    // panel's flag is still set.
    const Ref<VehicleController> truck = Truck();
    VehicleAudio* audio = truck ? truck->vehicleAudio.Get() : nullptr;
    AudioSource* horn = audio ? audio->extras.horn.Get() : nullptr;
    if (horn) horn->SetEnabled(state);
    if (!state) {
        if (horn) horn->Stop();
        // The closing sound plays only on release, and only where the truck is marked as having
        // one and its source is set.
        if (audio && audio->hasHornEnd && audio->extras.hornEnd) audio->extras.hornEnd->Play();
        return;
    }
    if (horn) horn->Play();
    HornAlert::WarnAhead(truck);
    // One answer may be pending at a time: further presses still sound and warn, but start no
    // second routine. Releasing the horn doesn't cancel the pending answer.
    if (_alertResponseRoutine) return;
    if (const std::optional<float> delay = HornAlert::AnswerDelay())
        _alertResponseRoutine = StartCoroutine(AnswerHorn(*delay));
}

// High beam while held, the mode before the press on release; the panel reads the flash as on
// during the switch. A flash warns the traffic ahead as the horn does.
void ControlsWindow::FlashLights(bool state) {
    flashingLights = state;
    const Ref<UIButtons> buttons = Buttons();
    // Saved before the headlights change below, so the release can restore it. With lightStatus 1,
    // the press stores 1 and sets mode 2, and the release sets mode 1 again.
    if (state && buttons) _lightStateBeforeFlash = buttons->lightStatus;
    const Ref<VehicleController> truck = Truck();
    if (!truck) return;
    // The panel's flag is raised only around the switch, whereas this window's own flashingLights
    // stays true for as long as the flash is held.
    if (buttons) buttons->flashingLights = true;
    truck->SetHeadlightsMode(state ? 2 : _lightStateBeforeFlash);
    if (buttons) buttons->flashingLights = false;
    if (state) HornAlert::WarnAhead(truck);
}

void ControlsWindow::NextCameraMode() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (const Ref<NewVehicleCameraController> rig =
            manager ? RefCast<NewVehicleCameraController>(manager->cameraController)
                    : Ref<NewVehicleCameraController>())
        rig->NextCameraMode();
}

Coroutine ControlsWindow::AnswerHorn(float delaySeconds) {
    co_await WaitForSeconds(delaySeconds);
    // The truck is looked up after the wait, so the answer goes to whichever one the player has by
    // then.
    HornAlert::Answer(Truck());
    // Clearing the handle lets the next horn press schedule an answer again.
    _alertResponseRoutine = {};
}

// Only the steering element currently selected is updated, and only if it is a
// SteeringControlElement. Hazard lights both sides, Left or Right just its own, and any other
// state turns both off.
void ControlsWindow::SetIndicatorUIVisual(Indicator state) {
    const Ref<ControlGroup> steering = GetControlGroup("Steering");
    const Ref<SteeringControlElement> element =
        steering ? RefCast<SteeringControlElement>(steering->selectedControlElement)
                 : Ref<SteeringControlElement>();
    if (!element) return;
    if (element->leftSignalIndicatorEffect)
        element->leftSignalIndicatorEffect->SetEnabled(state == Indicator::Left ||
                                                       state == Indicator::Hazard);
    if (element->rightSignalIndicatorEffect)
        element->rightSignalIndicatorEffect->SetEnabled(state == Indicator::Right ||
                                                        state == Indicator::Hazard);
}

// Only forwards the click to the panel; the arrows themselves change through SetIndicatorUIVisual.
void ControlsWindow::SignalLeft() {
    if (const Ref<UIButtons> buttons = Buttons()) buttons->SignalClick(Indicator::Left);
}
void ControlsWindow::SignalRight() {
    if (const Ref<UIButtons> buttons = Buttons()) buttons->SignalClick(Indicator::Right);
}

void ControlsWindow::GearImages::Reflect(TypeBuilder<GearImages>& type) {
    type.Field("portrait", &GearImages::portrait).Field("landscape", &GearImages::landscape);
}

// ControlsHidden is registered with its setter, so a write through reflection also passes the
// walking check and refreshes the groups.
void ControlsWindow::Reflect(TypeBuilder<ControlsWindow>& type) {
    type.Base<UIWindow>()
        .Field("canvasGroup", &ControlsWindow::canvasGroup)
        .Field("gearImage", &ControlsWindow::gearImage)
        .Field("gearD", &ControlsWindow::gearD)
        .Field("gearN", &ControlsWindow::gearN)
        .Field("gearR", &ControlsWindow::gearR)
        .Field("controlGroups", &ControlsWindow::controlGroups)
        .Field("flashingLights", &ControlsWindow::flashingLights)
        .Property("ControlsHidden", &ControlsWindow::ControlsHidden, &ControlsWindow::SetControlsHidden)
        .Method("UpdateControls", &ControlsWindow::UpdateControls)
        .Method("UpdateOpacity", &ControlsWindow::UpdateOpacity)
        .Method("SetGear", &ControlsWindow::SetGear)
        .Method("SetThrottlePressed", &ControlsWindow::SetThrottlePressed)
        .Method("SetBrakePressed", &ControlsWindow::SetBrakePressed)
        .Method("SetSteeringLeftPressed", &ControlsWindow::SetSteeringLeftPressed)
        .Method("SetSteeringRightPressed", &ControlsWindow::SetSteeringRightPressed)
        .Method("SetHorn", &ControlsWindow::SetHorn)
        .Method("FlashLights", &ControlsWindow::FlashLights)
        .Method("NextCameraMode", &ControlsWindow::NextCameraMode)
        .Method("SignalLeft", &ControlsWindow::SignalLeft)
        .Method("SignalRight", &ControlsWindow::SignalRight);
}

}  // namespace Orvex
