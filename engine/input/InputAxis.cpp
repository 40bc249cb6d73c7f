/*
 * Builds the default table of named axes and buttons from four small helpers, one for each kind of
 * entry. Each helper starts from a default InputAxis and overrides only what its kind needs, so
 * changing a default in the struct reaches the entries that don't set that field. Names repeat on
 * purpose: lookups combine entries that share one, which lets keyboard and gamepad drive the same
 * action.
 */
#include "engine/input/InputAxis.h"

namespace {

// Negative comes before positive in both pairs; swapping them reverses the axis. Gravity and
// sensitivity keep the struct's default of 3.
InputAxis Keys(std::string name, KeyCode negative, KeyCode positive, KeyCode altNegative,
               KeyCode altPositive) {
    InputAxis axis;
    axis.name = std::move(name);
    axis.negative = negative;
    axis.positive = positive;
    axis.altNegative = altNegative;
    axis.altPositive = altPositive;
    return axis;
}

// The rate of 1000 per second makes smoothing practically instant: a 0.016 s frame allows a step
// of 16, so GetAxis reaches 1 at once.
InputAxis Button(std::string name, KeyCode positive, KeyCode altPositive) {
    InputAxis axis = Keys(std::move(name), KeyCode::None, positive, KeyCode::None, altPositive);
    axis.gravity = 1000.0f;
    axis.sensitivity = 1000.0f;
    return axis;
}

InputAxis Mouse(std::string name, int which) {
    InputAxis axis;
    axis.name = std::move(name);
    axis.source = InputAxis::Source::Mouse;
    axis.axis = which;
    axis.sensitivity = 0.1f;
    axis.dead = 0.0f;
    return axis;
}

// Deflections below 0.19 read 0, which hides the small offset of a stick at rest.
InputAxis Stick(std::string name, int which, bool invert) {
    InputAxis axis;
    axis.name = std::move(name);
    axis.source = InputAxis::Source::Joystick;
    axis.axis = which;
    axis.sensitivity = 1.0f;
    axis.dead = 0.19f;
    axis.invert = invert;
    return axis;
}

}  // namespace

std::vector<InputAxis> InputAxis::Defaults() {
    std::vector<InputAxis> axes = {
        Keys("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D),
        Keys("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W),
        Button("Fire1", KeyCode::LeftControl, KeyCode::Mouse0),
        Button("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1),
        Button("Fire3", KeyCode::LeftShift, KeyCode::Mouse2),
        Button("Jump", KeyCode::Space, KeyCode::None),
        Mouse("Mouse X", 0),
        Mouse("Mouse Y", 1),
        Mouse("Mouse ScrollWheel", 2),
        // The gamepad stick: raw Y grows downwards, so "Vertical" inverts it.
        Stick("Horizontal", 0, false),
        Stick("Vertical", 1, true),
        Button("Fire1", KeyCode::JoystickButton0, KeyCode::None),
        Button("Fire2", KeyCode::JoystickButton1, KeyCode::None),
        Button("Fire3", KeyCode::JoystickButton2, KeyCode::None),
        Button("Jump", KeyCode::JoystickButton3, KeyCode::None),
        Button("Submit", KeyCode::Return, KeyCode::KeypadEnter),
        Button("Submit", KeyCode::JoystickButton0, KeyCode::None),
        Button("Cancel", KeyCode::Escape, KeyCode::None),
        Button("Cancel", KeyCode::JoystickButton1, KeyCode::None),
    };
    // Names count from 1 and axes from 0, so "GamePad1" reads axis 0 and "GamePad10" axis 9. The
    // dead zone is cleared to pass raw values through.
    for (int i = 1; i <= 10; ++i) {
        InputAxis pad = Stick("GamePad" + std::to_string(i), i - 1, false);
        pad.dead = 0.0f;
        axes.push_back(pad);
    }
    return axes;
}
