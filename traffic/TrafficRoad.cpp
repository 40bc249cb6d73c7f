/*
 * Decides whether a vehicle category may use a road and registers the road's fields under their
 * stored names. The two category lists that the check reads are among those fields, so stored data
 * controls the answer. The check keeps no state and searches the lists on each call, so edits to
 * them take effect at once.
 */
#include "traffic/TrafficRoad.h"

#include <algorithm>

#include "engine/scene/Reflection.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineRenderer.h"

namespace Orvex {

bool TrafficRoad::Allows(VehicleCategory category) const {
    // The ban is tested first, so a category that stands in both lists is refused.
    if (std::ranges::find(prohibitedVehicleCategories, category) != prohibitedVehicleCategories.end())
        return false;
    // An empty special list means no restriction, not that nobody may pass.
    return specialVehicleCategories.empty() ||
           std::ranges::find(specialVehicleCategories, category) != specialVehicleCategories.end();
}

void TrafficRoad::Reflect(TypeBuilder<TrafficRoad>& type) {
    type.Base<Behaviour>()
        .Field("spline", &TrafficRoad::spline)
        .Field("navigation", &TrafficRoad::navigationLine)
        .Field("maxSpeed", &TrafficRoad::maxSpeed)
        .Field("isConnection", &TrafficRoad::isConnection)
        .Field("density", &TrafficRoad::density)
        .Field("from", &TrafficRoad::from)
        .Field("to", &TrafficRoad::to)
        .Field("allowOvertake", &TrafficRoad::allowOvertake)
        .Field("waitSecondsAtEnd", &TrafficRoad::waitSecondsAtEnd)
        .Field("direction", &TrafficRoad::direction)
        .Field("rightOfWay", &TrafficRoad::rightOfWay)
        .Field("spawnTraffic", &TrafficRoad::spawnTraffic)
        .Field("prohibitedVehicleCategories", &TrafficRoad::prohibitedVehicleCategories)
        .Field("specialVehicleCategories", &TrafficRoad::specialVehicleCategories)
        .Field("laneOffsets", &TrafficRoad::laneOffsets)
        .Field("roadOrientation", &TrafficRoad::orientation);
}

}  // namespace Orvex
