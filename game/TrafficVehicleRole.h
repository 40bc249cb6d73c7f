#pragma once

namespace Orvex {

// A traffic vehicle as the player's truck sees it; traffic implements it.
class TrafficVehicleRole {
public:
    virtual ~TrafficVehicleRole() = default;
    // Whether the vehicle warns that the player's truck is close behind it.
    virtual void WarnTrafficVehicleInFront(bool warn) = 0;
    // Sounds the vehicle's horn (its answer to the player's horn).
    virtual void PlayHorn() {}
};

}  // namespace Orvex
