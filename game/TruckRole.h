#pragma once
#include <string>

namespace Orvex {

// What the run core uses of the player's truck; the truck's driving layer implements it.
class TruckRole {
public:
    virtual ~TruckRole() = default;
    virtual float speedInKph() const = 0;
    // Pauses or resumes the truck's vehicle-physics controller.
    virtual void SetVehiclePhysicsPaused(bool paused) = 0;
    // The identity of the truck's configuration.
    virtual std::string Brand() const = 0;
    virtual std::string Model() const = 0;
    virtual int Year() const = 0;
    // The catalogue id of the truck (VehicleProperties::vehicleID); empty while the driving layer
    // does not tell it.
    virtual std::string vehicleID() const { return {}; }
};

}  // namespace Orvex
