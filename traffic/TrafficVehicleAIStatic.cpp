// Static mode of TrafficVehicleAI and its frame step: parked vehicles and copies moved by someone
// else keep their follower in step with the traffic's pause and nothing else of the driving.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Text.h"
#include "traffic/TrafficAudioController.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficSensor.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {

void TrafficVehicleAI::MakeStatic(bool destroyComponents, bool disableAudio) {
    aiConfig.isStatic = true;
    const Ref<GameObject> audio =
        aiAudio.audioController ? aiAudio.audioController->gameObject() : Ref<GameObject>();
    if (destroyComponents) {
        partsDestroyed = true;
        if (splineController) Object::Destroy(splineController);
        if (vehicleBody) Object::Destroy(vehicleBody);
        if (vehicleText) Object::Destroy(vehicleText->gameObject());
        if (audio) Object::Destroy(audio);
        if (aiSensors.sensors) Object::Destroy(aiSensors.sensors);
        if (aiSensors.crashSensor) Object::Destroy(aiSensors.crashSensor);
        return;
    }
    if (vehicleText) vehicleText->gameObject()->SetActive(false);
    if (audio && disableAudio) audio->SetActive(false);
    if (aiSensors.sensors) aiSensors.sensors->SetActive(false);
    if (aiSensors.crashSensor) aiSensors.crashSensor->SetEnabled(false);
    if (splineController) splineController->SetEnabled(false);
    if (vehicleBody) vehicleBody->SetIsKinematic(true);
}

void TrafficVehicleAI::MakeUnstatic() {
    aiConfig.isStatic = false;
    // The parts MakeStatic(true) destroyed are gone for good, even while their destruction still
    // waits for the end of the frame.
    if (!splineController || partsDestroyed) {
        Log::Error("Traffic",
                   "This vehicle cannot be made unstatic, required components are destroyed! Use "
                   "MakeStatic(false) to just disable the components instead");
        return;
    }
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    if (vehicleText) vehicleText->gameObject()->SetActive(manager && manager->enableDebug);
    if (aiAudio.audioController) aiAudio.audioController->gameObject()->SetActive(true);
    if (aiSensors.sensors) aiSensors.sensors->SetActive(true);
    if (aiSensors.crashSensor) aiSensors.crashSensor->SetEnabled(true);
    splineController->SetEnabled(true);
    if (vehicleBody) vehicleBody->SetIsKinematic(true);
}

// Every vehicle's follower runs exactly while the traffic is not paused (a crashed one keeps its
// own); a static vehicle then has its 0.03 s step for its night lights and engine volume, which
// come with the vehicle lights and the traffic audio.
void TrafficVehicleAI::Update() {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const bool paused = manager && manager->enablePause;
    if (splineController && !aiState.crashed) splineController->SetEnabled(!paused);
    if (paused) return;
    updateTime += Time::deltaTime();
    if (aiConfig.isStatic && updateTime >= UPDATE_SPEED) updateTime = 0.0f;
}

}  // namespace Orvex
