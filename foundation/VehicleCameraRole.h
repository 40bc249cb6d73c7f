#pragma once

namespace Orvex {

// What the orientation's resolution step uses of the player's camera controller (one in the world
// scene, found by type); the camera controller implements it. Speeds are the orbit modes' own.
class VehicleCameraRole {
public:
    virtual ~VehicleCameraRole() = default;
    // The mouse-orbit mode's reference speeds.
    virtual float MouseOrbitHorizontalSpeed() const = 0;
    virtual float MouseOrbitVerticalSpeed() const = 0;
    // Writes the touch-orbit mode's horizontalSpeed and _horizontalSpeed (both `horizontal`) and
    // its verticalSpeed and _verticalSpeed (both `vertical`).
    virtual void SetTouchOrbitSpeeds(float horizontal, float vertical) = 0;
};

}  // namespace Orvex
