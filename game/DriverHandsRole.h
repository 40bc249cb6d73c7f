#pragma once

namespace Orvex {

// What the settings appliers write to the player's truck (GameManager::currentPlayer): whether the
// driver's hands are shown in the cab view.
class DriverHandsRole {
public:
    virtual ~DriverHandsRole() = default;
    virtual void SetDriverHands(bool shown) = 0;
};

}  // namespace Orvex
