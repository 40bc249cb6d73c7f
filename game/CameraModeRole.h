#pragma once

namespace Orvex {

// What the settings appliers read of the player's camera controller (GameManager::cameraController).
class CameraModeRole {
public:
    virtual ~CameraModeRole() = default;
    // The in-cab view's mode number.
    static constexpr int Driver = 5;
    virtual int mode() const = 0;
};

}  // namespace Orvex
