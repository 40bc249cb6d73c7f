#pragma once

namespace Orvex {

// What the run and the trailer use of a truck's view settings (the component on the truck); the
// cameras implement it.
class VehicleViewConfigRole {
public:
    virtual ~VehicleViewConfigRole() = default;
    // Pushes the truck's view settings for the current orientation into the camera controller,
    // and a coupled trailer's settings on top shortly after.
    virtual void UpdateCameraController() = 0;
};

}  // namespace Orvex
