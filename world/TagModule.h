#pragma once

namespace Orvex {

// What the world-building tool makes of an object carrying a tag. Stored by value (there is no 6);
// declared in the tool's own order.
enum class TagModule {
    None = 0,
    LOD = 7,
    RoadStart = 1,
    RoadEnd = 2,
    TrafficRoad = 3,
    FollowLine = 18,
    TrafficLights = 4,
    TrafficIntersection = 19,
    TrafficObstruction = 20,
    Graffiti = 5,
    MapStart = 8,
    MapEnd = 9,
    SectorTrigger = 10,
    FakeLight = 11,
    RealLight = 12,
    Rotator = 13,
    Stepper = 17,
    SpawnAnimationGroup = 14,
    SpawnVehicle = 15,
    SpawnNPC = 16,
    Details = 21,
};

}  // namespace Orvex
