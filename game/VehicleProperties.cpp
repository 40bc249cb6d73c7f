/*
 * Finds a truck's stat row by id, which GetVehicleStat then checks and converts, and registers the
 * record's fields by name.
 */
#include "game/VehicleProperties.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

const DisplayableStat* VehicleProperties::FindStat(std::string_view statID) const {
    // The first of several rows with one id wins; the pointer refers into vehicleStats, so
    // changing that vector can invalidate it.
    for (const DisplayableStat& row : vehicleStats)
        if (row.statID == statID) return &row;
    return nullptr;
}

void VehicleProperties::Reflect(TypeBuilder<VehicleProperties>& type) {
    type.Field("comingSoon", &VehicleProperties::comingSoon)
        .Field("vehicleID", &VehicleProperties::vehicleID)
        .Field("displayName", &VehicleProperties::displayName)
        .Field("vehicleDescription", &VehicleProperties::vehicleDescription)
        .Field("maxEnergy", &VehicleProperties::maxEnergy)
        .Field("price", &VehicleProperties::price)
        .Field("jobType", &VehicleProperties::jobType)
        .Field("vehicleStats", &VehicleProperties::vehicleStats);
}

}  // namespace Orvex
