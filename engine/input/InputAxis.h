#pragma once
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

// One entry of the named axes and buttons ("Horizontal", "Jump"). Several entries may share a name
// (the keyboard and the gamepad stick both feed "Horizontal"); the axis then reads the entry with
// the largest magnitude, and a button is held when any entry's keys are.
struct InputAxis {
    enum class Source { Keys, Mouse, Joystick };

    std::string name;
    Source source = Source::Keys;
    KeyCode negative = KeyCode::None;
    KeyCode positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    int axis = 0;              // Mouse: 0 x, 1 y, 2 scroll wheel; Joystick: 0-based axis index
    float gravity = 3.0f;      // units per second back to 0 once the keys are released
    float sensitivity = 3.0f;  // keys: units per second towards the target; mouse: factor on pixels
    float dead = 0.001f;       // joystick values below this read 0
    bool snap = true;          // a reversed key press jumps to 0 first
    bool invert = false;

    // The default table: Horizontal, Vertical, Fire1-3, Jump, Mouse X, Mouse Y, Mouse ScrollWheel,
    // Submit, Cancel, and GamePad1 .. GamePad10 on the gamepad's axes 0 .. 9.
    static std::vector<InputAxis> Defaults();
};
