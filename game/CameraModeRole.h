#pragma once
#include "engine/scene/Behaviour.h"

namespace Orvex {

// What the settings appliers read of the player's camera controller (GameManager::cameraController).
class CameraModeRole : public Behaviour {
public:
    // The in-cab view's mode number.
    static constexpr int Driver = 5;
    virtual int mode() const = 0;
};

}  // namespace Orvex
