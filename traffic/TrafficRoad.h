#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "traffic/TrafficEnums.h"
#include "world/TrafficRoadRole.h"

template <class T>
class TypeBuilder;

namespace Splines {
class Spline;
class SplineRenderer;
}  // namespace Splines

namespace Orvex {

// How traffic uses one road spline: speed limit, weight, lanes, turn, priority and who may use it.
// The stored names of `navigationLine` and `orientation` are "navigation" and "roadOrientation".
class TrafficRoad : public Behaviour, public TrafficRoadRole {
public:
    enum class RoadOrientation { Undefined = 0, StartToEnd = 1, EndToStart = 2 };
    using VehicleCategory = TrafficEnums::VehicleCategory;

    Ref<Splines::Spline> spline;
    Ref<Splines::SplineRenderer> navigationLine;
    float maxSpeed = 80.0f;  // km/h
    bool isConnection = false;
    float density = 1.0f;  // entered ceiling(10 x density) times in a weighted choice
    int from = 0;
    int to = 0;
    bool allowOvertake = true;
    float waitSecondsAtEnd = 0.0f;
    TrafficEnums::Direction direction = TrafficEnums::Direction::Straight;
    TrafficEnums::RightOfWay rightOfWay = TrafficEnums::RightOfWay::Default;
    bool spawnTraffic = true;  // read by nothing: the chunk says whether a road is spawnable
    std::vector<VehicleCategory> prohibitedVehicleCategories;
    std::vector<VehicleCategory> specialVehicleCategories;
    std::vector<int> laneOffsets;  // metres, positive to the right
    RoadOrientation orientation = RoadOrientation::Undefined;

    // A category may use the road when it is not prohibited and, when the road lists special
    // categories, is one of them.
    bool Allows(VehicleCategory category) const;

    // TrafficRoadRole.
    int roadOrientation() const override { return int(orientation); }
    Ref<Splines::SplineRenderer> navigation() const override { return navigationLine; }

    static void Reflect(TypeBuilder<TrafficRoad>& type);
};

}  // namespace Orvex
