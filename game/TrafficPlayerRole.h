#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "game/TrafficVehicleRole.h"

namespace Orvex {

// The traffic's marker on a player truck, as the run core sees it; traffic implements it.
class TrafficPlayerRole {
public:
    virtual ~TrafficPlayerRole() = default;
    virtual void SetSpeedInKph(float speed) = 0;
    // The traffic vehicles just ahead of the truck.
    virtual std::vector<Ref<TrafficVehicleRole>> vehiclesInFront() const { return {}; }
    // The traffic vehicle that would answer this player's horn; empty when none.
    virtual Ref<TrafficVehicleRole> availableResponderForAlert() const { return {}; }
};

}  // namespace Orvex
