#pragma once

namespace Orvex {

// What the depot uses of a camera spot; the cameras implement it.
class CameraSpotRole {
public:
    virtual ~CameraSpotRole() = default;
    // Flies the view to this spot.
    virtual void GoToThisTarget() = 0;
};

}  // namespace Orvex
