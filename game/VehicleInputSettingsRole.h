#pragma once
#include <cstdint>

namespace Orvex {

// What the settings appliers use of the truck input on "UI/Controller"; the driving folder's input
// component implements it.
class VehicleInputSettingsRole {
public:
    virtual ~VehicleInputSettingsRole() = default;
    enum class SteeringMode : std::uint8_t { Button, Tilt, SteeringWheel, GamePad };

    // The right-hand control is a progressive pedal.
    virtual void SetProgressive(bool isProgressive) = 0;
    virtual SteeringMode steeringMode() const = 0;
    // Steering rates from a sensitivity of 0..1.
    virtual void SetSensitivity(float sensitivity) = 0;
};

}  // namespace Orvex
