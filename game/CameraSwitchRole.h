#pragma once
#include "engine/scene/Ref.h"

namespace Orvex {

class CameraModeRole;
class CameraSpotRole;

// What the depot uses of the menus' camera switcher; the cameras implement it.
class CameraSwitchRole {
public:
    virtual ~CameraSwitchRole() = default;
    // Prepares a switch to the spot: the transition camera takes over and the player camera is
    // put into the spot's mode.
    virtual void EnableSwitcherCamera(Ref<CameraSpotRole> spot) = 0;
    virtual Ref<CameraModeRole> vehicleCameraController() const = 0;
};

}  // namespace Orvex
