#pragma once
// Internal to engine/input: the state behind Input's static functions.
#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"

struct InputState {
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    struct TouchEvent {
        enum class Kind { Down, Move, Up, Cancel } kind;
        int fingerId;
        Vector2 position;
    };

    // Current frame.
    std::bitset<KeyCodeCount> held, down, up;
    // Keyboard keys pressed while the keyboard was held: hidden until released.
    std::bitset<KeyCodeCount> typed;
    std::vector<int> keyboardHolders;
    std::string text;
    Vector2 mousePosition, mouseDelta, scroll;
    std::vector<Touch> touches;
    Vector3 acceleration;  // zero until a sensor reports
    Gyroscope gyro;
    Gyroscope gyroReadings;  // last fed readings, shown while the gyroscope is enabled
    float joystick[Input::JoystickAxisCount] = {};
    std::vector<std::string> joystickNames;
    bool compensateSensors = true;
    bool multiTouch = true;
    bool mousePresent = true;
    bool touchSupported = true;

    // Named axes and their smoothed values (one per entry).
    std::vector<InputAxis> axes = InputAxis::Defaults();
    std::vector<float> axisValues = std::vector<float>(axes.size(), 0.0f);
    std::set<std::string, std::less<>> reportedNames;

    // Fed since the last frame.
    std::vector<KeyEvent> keyEvents;
    std::vector<TouchEvent> touchEvents;
    std::string pendingText;
    Vector2 pendingMouse;
    bool mouseMoved = false;
    Vector2 pendingScroll;
};

InputState& TheInputState();
// Whether other readers than the keyboard's holder see the key (always, for mouse and gamepad buttons).
bool KeyVisible(const InputState& state, KeyCode key);
// Logs "unknown ..." once per name.
void ReportUnknownInputName(std::string_view what, std::string_view name);
// Advances the smoothed named-axis values by one frame.
void UpdateInputAxes(InputState& state, float deltaSeconds);
