#include "truck/VehicleController.h"

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "truck/Interior.h"
#include "truck/VehicleAudio.h"

namespace Orvex {

void VehicleController::Awake() {
    SetFrameSteps(FrameSteps::None);
    if (!vehicleController) vehicleController = GetComponent<VehiclePhysics::Vehicle>();
    if (!standardInput) standardInput = GetComponent<VehiclePhysics::StandardInput>();
    if (!interior) interior = GetComponentInChildren<Interior>(/*includeInactive=*/true);
    if (!vehicleAudio) vehicleAudio = GetComponentInChildren<VehicleAudio>(/*includeInactive=*/true);
}

void VehicleController::SetVehiclePhysicsPaused(bool paused) {
    if (vehicleController) vehicleController->SetPaused(paused);
}

void VehicleController::Reflect(TypeBuilder<VehicleController>& type) {
    type.Base<Behaviour>()
        .Field("vehicleID", &VehicleController::vehicleID)
        .Field("brand", &VehicleController::brand)
        .Field("model", &VehicleController::model)
        .Field("year", &VehicleController::year)
        .Field("vehicleController", &VehicleController::vehicleController)
        .Field("standardInput", &VehicleController::standardInput)
        .Field("interior", &VehicleController::interior)
        .Field("vehicleAudio", &VehicleController::vehicleAudio)
        .Field("health", &VehicleController::health)
        .Field("fuel", &VehicleController::fuel)
        .Field("fuelLeft", &VehicleController::fuelLeft)
        .Field("fuelTankCapacity", &VehicleController::fuelTankCapacity)
        .Field("dirtiness", &VehicleController::dirtiness)
        .Field("dustiness", &VehicleController::dustiness)
        .Field("lightsMaterial", &VehicleController::lightsMaterial)
        .Field("colorMaterial", &VehicleController::colorMaterial)
        .Field("partsMaterial", &VehicleController::partsMaterial)
        .Field("parts2Material", &VehicleController::parts2Material)
        .Field("sideWindowsExterior", &VehicleController::sideWindowsExterior);
}

}  // namespace Orvex
