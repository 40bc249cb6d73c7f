#pragma once

namespace Orvex {

// What the truck uses of the game manager's camera controller; the cameras implement it.
class CameraResetRole {
public:
    virtual ~CameraResetRole() = default;
    // Puts the camera back behind the truck at once (after the world moved under it).
    virtual void ResetCamera() = 0;
};

}  // namespace Orvex
