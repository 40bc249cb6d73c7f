#pragma once

namespace Orvex {

// A camera spot of a base target; the driving folder's camera spot implements it.
class CameraSpotRole {
public:
    virtual ~CameraSpotRole() = default;
    // Flies the switcher camera to this spot.
    virtual void GoToThisTarget() = 0;
};

}  // namespace Orvex
