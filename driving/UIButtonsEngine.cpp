/*
 * Switches the engine on and off from the panel and then brings lamps, sounds, interior and gear
 * input in line with the result. StartStop checks and flips the panel's own engineRunning,
 * EngineStarted waits, and FinishEngineStep applies whatever engineRunning then says.
 * finishedStarting is false between the press and that last step, which blocks further presses and
 * tells OnEnable that a step was cut short.
 */
#include "driving/UIButtons.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "game/GameManager.h"
#include "game/SkyRole.h"
#include "truck/Interior.h"
#include "truck/SkyLightsRole.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {
namespace Bus = VehiclePhysics::Bus;
// Looked up below this panel's transform; SetManualButtonUsable does nothing when no such child or
// button is found.
constexpr const char* StartStopButton = "Right/Other/StartStop";

// Null when there is no manager or its sky values are of another type, so callers test the result.
SkyLightsRole* Sky() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? dynamic_cast<SkyLightsRole*>(manager->skyValues.Get()) : nullptr;
}
}  // namespace

void UIButtons::StartStop() {
    if (!finishedStarting) return;
    // A refused press returns before any state changes, so the next one is handled at once. This
    // blocks a stop as well as a start.
    if (!canStartEngine) {
        VehicleAudio* audio = controller ? controller->vehicleAudio.Get() : nullptr;
        if (audio && audio->engine.engineStartStop) {
            audio->engine.engineStartStop->clip = audio->engine.engineStartBad;
            audio->engine.engineStartStop->Play();
        }
        return;
    }
    finishedStarting = false;
    // After an unexpected stop the toolkit is not toggled, yet engineRunning still flips below.
    // FinishEngineStep clears the flag, so the following press reaches the toolkit again.
    if (controller && !controller->unexpectedStop && controller->vehicleToolkit)
        controller->vehicleToolkit->ToggleEngineStartStop();
    SetManualButtonUsable(StartStopButton, false);
    // Flipped before the wait, because FinishEngineStep picks its branch from it: a press with
    // true stored leads to the switched-off branch 1.5 seconds later.
    engineRunning = !engineRunning;
    StartCoroutine(EngineStarted());
    if (const Ref<GameManager> manager = GameManager::Instance()) manager->Shake();
    HideOtherButtons();
}

void UIButtons::StartEngineAnimation() {
    if (const Ref<GameObject> animation = GameObject::Find("UI/Controller/StartEngine"))
        Object::Destroy(animation);
    // FinishEngineStep clears this once the engine ends up running.
    startAnim = true;
    StartStop();
}

Coroutine UIButtons::EngineStarted() {
    co_await WaitForSeconds(1.5f);
    FinishEngineStep();
}

// The end of a start or stop: what the truck shows for the engine's new state, and the button
// usable again.
void UIButtons::FinishEngineStep() {
    if (controller) controller->unexpectedStop = false;
    Material* lights = controller ? controller->lightsMaterial.Get() : nullptr;
    if (engineRunning) {
        if (lights) lights->SetFloat("ParkIntensity", 2.0f);
        // Read after the wait, so a gear engaged meanwhile counts. Without a toolkit it is 0 and
        // the reverse part is skipped.
        const int gearNow =
            controller && controller->vehicleToolkit ? controller->vehicleToolkit->engagedGear() : 0;
        TrailerController* trailer = controller ? controller->trailerController.Get() : nullptr;
        if (gearNow < 0) {
            if (lights) lights->SetFloat("ReverseIntensity", 2.0f);
            if (trailer && trailer->lightsTrailerMaterial)
                trailer->lightsTrailerMaterial->SetFloat("ReverseIntensity", 2.0f);
            if (const Ref<Transform> reverse =
                    vehicle ? vehicle->transform()->Find("Lights/Reverse") : Ref<Transform>())
                reverse->gameObject()->SetActive(true);
            if (SkyLightsRole* sky = Sky()) sky->isReverse = true;
            if (trailerReverseProjector) trailerReverseProjector->SetActive(true);
            if (controller && controller->vehicleAudio && controller->vehicleAudio->extras.reverse) {
                controller->vehicleAudio->extras.reverse->SetEnabled(true);
                controller->vehicleAudio->extras.reverse->Play();
            }
        }
        if (trailer && trailer->playAirLater) {
            if (trailer->trailerAudio && trailer->trailerAudio->connectAir)
                trailer->trailerAudio->connectAir->Play();
            // Cleared even when there is no source to play, so the sound is requested once and
            // never carried over to a later start.
            trailer->playAirLater = false;
        }
        startAnim = false;
    } else {
        if (lights) lights->SetFloat("ParkIntensity", 0.0f);
        TurnOffLights();
        if (controller && controller->vehicleAudio && controller->vehicleAudio->extras.reverse)
            controller->vehicleAudio->extras.reverse->SetEnabled(false);
    }
    if (controller && controller->interior) {
        controller->interior->engineStarted = engineRunning;
        controller->interior->SetDashboardMaterial("EngineIntensity", engineRunning ? 1.0f : 0.0f);
    }
    SetManualButtonUsable(StartStopButton, true);
    finishedStarting = true;
    // With manual gears the start gear goes to the input bus after a stop as well as after a
    // start.
    if (controller && controller->isManualGear && vehicle)
        vehicle->bus().Set(Bus::InputChannel, Bus::Input::ManualGear, controller->currentStartGear);
}

// Hiding the controls at the depot disables the panel and ends its routines: a start or stop cut
// short completes at once, and a signal still on blinks again, or the engine button and the
// indicators would stay stuck.
void UIButtons::OnEnable() {
    // engineRunning was already flipped by the press, so the step can finish here without the
    // wait.
    if (!finishedStarting) FinishEngineStep();
    if (controller && controller->currentIndicatorState != int(Enums::IndicatorState::Off)) {
        // The cut-off routine left this true; Blink sets it again itself when it starts.
        blinking = false;
        blinkRoutine = StartCoroutine(Blink());
    }
}

}  // namespace Orvex
