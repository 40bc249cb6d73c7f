#pragma once
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/TrafficRole.h"

namespace Splines {
class SplineControlPoint;
}

namespace Orvex {

class TrafficRoadRole;

// What the chunks and the road chain use of the traffic manager; traffic implements it.
class WorldTrafficRole : public TrafficRole {
public:
    // The tags the traffic compares colliders with.
    struct TagsAndLayers {
        std::string playerTag = "Player";
        std::string otherPlayerTag = "Other Player";
    };

    // Joins a chunk's road ends and junctions to the roads of its neighbours.
    virtual void AddTrafficRoadConnections(const std::vector<Ref<Splines::SplineControlPoint>>& segments) = 0;
    virtual void AddSpawnableRoad(Ref<TrafficRoadRole> road) = 0;
    virtual void RemoveSpawnableRoad(Ref<TrafficRoadRole> road) = 0;
    virtual void AddRespawnRoad(Ref<TrafficRoadRole> road) = 0;
    virtual void RemoveRespawnRoad(Ref<TrafficRoadRole> road) = 0;
    // Drops every road whose object is gone from the spawnable roads.
    virtual void RemoveMissingRoads() = 0;
    virtual void SetEnablePlayerCollision(bool on) = 0;
    virtual void SetEnableSkins(bool on) = 0;
    virtual void UpdateVehicles(int amount) = 0;
    virtual const TagsAndLayers& tagsAndLayers() const = 0;
    // The tag of the traffic's vehicles, which signs and props they knock over compare with.
    virtual std::string trafficVehicleTag() const { return "Traffic Vehicle"; }
};

}  // namespace Orvex
