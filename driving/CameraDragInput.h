#pragma once
#include "engine/core/Vector2.h"

namespace Orvex {

// One frame of orbit input over the on-screen drag area, read the way the orbit and attached
// camera modes share: with a mouse (the editor or a desktop) while the left button is held, with
// fingers on a phone. `drag` is already scaled by the mode's speeds.
struct CameraDragInput {
    bool dragged = false;
    Vector2 drag;          // (horizontal, vertical), positive right and up
    bool pinched = false;  // two moving fingers
    float pinch = 0.0f;    // previous minus current finger distance, pixels

    // True where the game has a keyboard and mouse.
    static bool DesktopInput();
    // Nothing unless the drag area is pressed.
    static CameraDragInput Read(bool desktop, bool areaPressed, float horizontalSpeed, float verticalSpeed);
};

}  // namespace Orvex
