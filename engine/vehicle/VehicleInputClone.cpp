/*
 * Copies three driver inputs from the base vehicle's bus to the bus of the vehicle on this object,
 * at each fixed step while both exist and differ.
 */
#include "engine/vehicle/VehicleInputClone.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/Vehicle.h"

namespace VehiclePhysics {

void VehicleInputClone::FixedUpdate() {
    if (!own) own = GetComponent<Vehicle>();
    Vehicle* from = base.Get();
    Vehicle* to = own.Get();
    if (from == nullptr || to == nullptr || from == to) return;
    using namespace Bus;
    // Other ids of the input channel are left as the target has them.
    for (int id : {Input::Steer, Input::Brake, Input::Handbrake})
        to->bus().Set(InputChannel, id, from->bus().Get(InputChannel, id));
}

void VehicleInputClone::Reflect(TypeBuilder<VehicleInputClone>& type) {
    type.Base<Behaviour>().Property("baseVehicle", &VehicleInputClone::baseVehicle,
                                    &VehicleInputClone::SetBaseVehicle);
}

}  // namespace VehiclePhysics
