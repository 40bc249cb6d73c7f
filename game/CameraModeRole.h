#pragma once
#include <string>

#include "engine/core/Vector3.h"

namespace Orvex {

// What the run core uses of the player's camera controller (GameManager::cameraController); the
// driving folder's camera controller implements it.
class CameraModeRole {
public:
    virtual ~CameraModeRole() = default;
    // The in-cab view's mode number.
    static constexpr int Driver = 5;
    virtual int mode() const = 0;
    // The member name of the current mode ("TouchOrbit", "Driver", ...).
    virtual std::string modeName() const { return "TouchOrbit"; }
    // Switches to the mode of that member name; an unknown name changes nothing.
    virtual void SetMode(const std::string& name) { (void)name; }
    virtual void SetFieldOfView(float degrees) { (void)degrees; }
    // The offset of the locked mode's view from its target.
    virtual void SetLockedOffset(Vector3 offset) { (void)offset; }
};

}  // namespace Orvex
