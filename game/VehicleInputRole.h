#pragma once
#include "game/Enums.h"

namespace Orvex {

// What the game flow uses of the driving input (the game manager's `input`); the driving folder's
// input component implements it.
class VehicleInputRole {
public:
    virtual ~VehicleInputRole() = default;
    // Switches the input to a control scheme.
    virtual void SetControl(Enums::Control mode) = 0;
    // Shows or hides the driving controls; hiding also zeroes throttle, brake and steering and
    // applies the handbrake.
    virtual void SetControlsVisibility(bool visible) { (void)visible; }
};

}  // namespace Orvex
