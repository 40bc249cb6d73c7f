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
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {
namespace Bus = VehiclePhysics::Bus;
constexpr const char* StartStopButton = "Right/Other/StartStop";
}  // namespace

void UIButtons::StartStop() {
    if (!finishedStarting) return;
    if (!canStartEngine) return;  // the failed-start sound comes with the engine sounds
    finishedStarting = false;
    if (controller && !controller->unexpectedStop && controller->vehicleToolkit)
        controller->vehicleToolkit->ToggleEngineStartStop();
    SetManualButtonUsable(StartStopButton, false);
    engineRunning = !engineRunning;
    StartCoroutine(EngineStarted());
    if (const Ref<GameManager> manager = GameManager::Instance()) manager->Shake();
}

void UIButtons::StartEngineAnimation() {
    if (const Ref<GameObject> animation = GameObject::Find("UI/Controller/StartEngine"))
        Object::Destroy(animation);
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
        const int gearNow =
            controller && controller->vehicleToolkit ? controller->vehicleToolkit->engagedGear() : 0;
        if (gearNow < 0) {
            if (lights) lights->SetFloat("ReverseIntensity", 2.0f);
            if (controller && controller->vehicleAudio && controller->vehicleAudio->extras.reverse) {
                controller->vehicleAudio->extras.reverse->SetEnabled(true);
                controller->vehicleAudio->extras.reverse->Play();
            }
        }
        startAnim = false;
    } else {
        if (lights) lights->SetFloat("ParkIntensity", 0.0f);
        if (controller && controller->vehicleAudio && controller->vehicleAudio->extras.reverse)
            controller->vehicleAudio->extras.reverse->SetEnabled(false);
    }
    SetManualButtonUsable(StartStopButton, true);
    finishedStarting = true;
    if (controller && controller->isManualGear && vehicle)
        vehicle->bus().Set(Bus::InputChannel, Bus::Input::ManualGear, controller->currentStartGear);
}

// Hiding the controls at the depot disables the panel and ends its routines: a start or stop cut
// short completes at once, and a signal still on blinks again, or the engine button and the
// indicators would stay stuck.
void UIButtons::OnEnable() {
    if (!finishedStarting) FinishEngineStep();
    if (controller && controller->currentIndicatorState != int(Enums::IndicatorState::Off)) {
        blinking = false;
        blinkRoutine = StartCoroutine(Blink());
    }
}

}  // namespace Orvex
