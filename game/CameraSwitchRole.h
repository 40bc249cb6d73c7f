#pragma once
#include "engine/scene/Ref.h"

namespace Orvex {

class CameraModeRole;
class CameraSpotRole;

// The switch between the player camera and the base spots' camera; the driving folder implements
// it.
class CameraSwitchRole {
public:
    virtual ~CameraSwitchRole() = default;
    // Hands the view to the switcher camera, aimed at the spot.
    virtual void EnableSwitcherCamera(Ref<CameraSpotRole> spot) = 0;
    // The player camera controller the switch returns to.
    virtual Ref<CameraModeRole> vehicleCameraController() const = 0;
};

}  // namespace Orvex
