#pragma once

namespace Orvex {

// What the game flow uses of the driving controls window (the window named "Controls"); the
// driving folder's window implements it.
class ControlsWindowRole {
public:
    virtual ~ControlsWindowRole() = default;
    // Refreshes the on-screen control groups for the stored control scheme and orientation.
    virtual void UpdateControls() = 0;
};

}  // namespace Orvex
