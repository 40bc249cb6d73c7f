/*
 * Finds a truck's record by id with a linear, case-sensitive scan, and returns a pointer into the
 * vehicleDatas vector itself, not a copy.
 */
#include "game/VehicleDataManager.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

const VehicleProperties* VehicleDataManager::GetVehicleData(std::string_view vehicleID) const {
    for (const VehicleProperties& record : vehicleDatas)
        if (record.vehicleID == vehicleID) return &record;
    return nullptr;
}

void VehicleDataManager::Reflect(TypeBuilder<VehicleDataManager>& type) {
    type.Base<Behaviour>().Field("vehicleDatas", &VehicleDataManager::vehicleDatas);
}

}  // namespace Orvex
