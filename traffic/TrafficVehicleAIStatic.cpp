// Static mode of TrafficVehicleAI: parked vehicles and copies moved by someone else, their driving
// parts switched off or destroyed.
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

// Either destroys the driving parts for good or only switches them off, which MakeUnstatic can
// reverse. The audio flag matters only in the second case, since destroying takes the audio along.
void TrafficVehicleAI::MakeStatic(bool destroyComponents, bool disableAudio) {
    aiConfig.isStatic = true;
    const Ref<GameObject> audio =
        aiAudio.audioController ? aiAudio.audioController->gameObject() : Ref<GameObject>();
    if (destroyComponents) {
        // Set because the references may still look valid until the destruction takes place;
        // MakeUnstatic relies on this flag to refuse.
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
    // A kinematic body is no longer pushed by forces or collisions, so the vehicle stays where it
    // is put.
    if (vehicleBody) vehicleBody->SetIsKinematic(true);
}

// Switches back on what MakeStatic(false) switched off. Parts a vehicle lacks are skipped, except
// the spline controller, without which it gives up with an error.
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
    // The label returns only when a manager exists and has debugging enabled, whatever its state
    // was before.
    if (vehicleText) vehicleText->gameObject()->SetActive(manager && manager->enableDebug);
    if (aiAudio.audioController) aiAudio.audioController->gameObject()->SetActive(true);
    if (aiSensors.sensors) aiSensors.sensors->SetActive(true);
    if (aiSensors.crashSensor) aiSensors.crashSensor->SetEnabled(true);
    splineController->SetEnabled(true);
    if (vehicleBody) vehicleBody->SetIsKinematic(true);
}

}  // namespace Orvex
