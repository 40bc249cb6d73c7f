#pragma once
#include <string>

#include "engine/core/Vector3.h"

namespace Orvex {

// What the settings appliers and the run read and set of the player's camera controller
// (GameManager::cameraController).
class CameraModeRole {
public:
    virtual ~CameraModeRole() = default;
    // The in-cab view's mode number.
    static constexpr int Driver = 5;
    virtual int mode() const = 0;
    // Selects a mode by its name ("TouchOrbit", "Locked", ...); any other text changes nothing.
    virtual void SetMode(const std::string& name) = 0;
    // The field of view of the controller's camera, degrees.
    virtual void SetFieldOfView(float degrees) = 0;
    // The depot's locked view's offset.
    virtual void SetLockedOffset(Vector3 offset) = 0;
    // The requested mode's name.
    virtual std::string modeName() const = 0;
};

}  // namespace Orvex
