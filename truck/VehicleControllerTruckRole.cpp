/*
 * Thin entry points through which other code moves the truck, switches its audio on or off, asks
 * for its camera settings or drops its trailer; the audio and trailer calls do nothing when that
 * part is absent.
 */
#include "engine/scene/GameObject.h"
#include "game/VehicleViewConfigRole.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

// The truck as the run core sees it (TruckRole).
namespace Orvex {

void VehicleController::Reposition(Vector3 position, Quaternion rotation, bool ignoreTrailer,
                                   std::function<void()> callback) {
    Reposition(Ref<VehicleController>(this), position, rotation, ignoreTrailer, std::move(callback));
}

void VehicleController::SetAudioActive(bool active) {
    if (vehicleAudio) vehicleAudio->gameObject()->SetActive(active);
}

Ref<VehicleViewConfigRole> VehicleController::VehicleCameraConfig() const {
    if (vehicleCameraConfig) return vehicleCameraConfig;
    // The fallback is looked up on each call and not stored.
    return gameObject()->GetComponent<VehicleViewConfigRole>();
}

void VehicleController::DisconnectTrailer() {
    if (trailerController) trailerController->Disconnect();
}

}  // namespace Orvex
