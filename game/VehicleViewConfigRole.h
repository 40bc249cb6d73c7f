#pragma once

namespace Orvex {

// What the run uses of a truck's view configuration; the cameras implement it.
class VehicleViewConfigRole {
public:
    virtual ~VehicleViewConfigRole() = default;
    // Pushes the truck's view settings for the current orientation into the camera controller.
    virtual void UpdateCameraController() = 0;
};

}  // namespace Orvex
