#pragma once

namespace Orvex {

// A truck's view settings for the player camera; the driving folder implements it.
class VehicleViewConfigRole {
public:
    virtual ~VehicleViewConfigRole() = default;
    // Pushes the truck's view settings for the current orientation into the camera controller.
    virtual void UpdateCameraController() = 0;
};

}  // namespace Orvex
