#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/input/Gyroscope.h"
#include "engine/input/InputAxis.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

// The player's input as the game reads it during a frame: keys, mouse, touches, tilt, gamepad and
// the named axes and buttons. Main thread only.
//
// How it is fed: a window backend or a test calls the Feed... functions at any time; what they
// report takes effect at the next BeginFrame, which the frame loop calls once per frame before the
// frame step (AttachToEngine installs that, on the first use of Input at the latest). So a key fed down reads
// GetKeyDown for exactly one frame, GetKey until it is fed up, and GetKeyUp for the frame after that. A touch
// that begins and ends between two frames is still seen to begin first.
class Input {
public:
    // ---- Keys and buttons
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    // By name ("a", "left", "space", "left shift", "[enter]", "joystick 1 button 3"); an unknown
    // name logs an error once and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool AnyKey();
    static bool AnyKeyDown();
    // Text typed this frame (UTF-8).
    static const std::string& InputString();

    // ---- Text fields
    // While a holder (a focused text field, an open console) holds the keyboard, keyboard keys
    // read as up through the functions above and the named axes and buttons, so typing steers
    // nothing; mouse and gamepad buttons are not held. A key that went down while the keyboard was
    // held stays hidden until it is released, so the key that ends the typing (Escape, Return)
    // reaches nothing else either, in whatever order the readers run. The holder reads the keys
    // through the Typed... functions. Holders are instance ids; holding twice or releasing a
    // holder that does not hold is harmless.
    static void HoldKeyboard(int holderId);
    static void ReleaseKeyboard(int holderId);
    static bool KeyboardHeld();
    static bool GetTypedKey(KeyCode key);
    static bool GetTypedKeyDown(KeyCode key);
    static bool GetTypedKeyUp(KeyCode key);

    // ---- Named axes and buttons (see InputAxis::Defaults). An unknown name logs an error once
    // and reads 0 / false.
    static float GetAxis(std::string_view name);     // smoothed for keys
    static float GetAxisRaw(std::string_view name);  // -1, 0 or 1 for keys
    // The raw value, or nothing (and no log) when no axis has that name.
    static std::optional<float> TryGetAxisRaw(std::string_view name);
    static bool HasAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static const std::vector<InputAxis>& Axes();
    static void SetAxes(std::vector<InputAxis> axes);

    // ---- Mouse (screen pixels, origin at the bottom left)
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();
    static Vector2 MouseScrollDelta();
    static bool MousePresent();

    // ---- Touches
    static int TouchCount();
    // Touch by index this frame; an index out of range logs an error and reads a default touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool TouchSupported();
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // ---- Tilt
    // Accelerometer reading in g (device lying flat, screen up: (0, 0, -1)); zero without a sensor.
    static Vector3 Acceleration();
    static Gyroscope& Gyro();
    // Whether sensor readings are to follow the screen orientation; kept for the game to read,
    // the feeder delivers readings already in screen space.
    static bool CompensateSensors();
    static void SetCompensateSensors(bool compensate);

    // ---- Gamepad
    // A connected controller feeds one fixed layout (the desktop backend maps every pad onto it).
    // Axes (the named axis "GamePadN" reads index N - 1): 0 left stick x, 1 left stick y (down
    // positive), 2 left stick x again (steering), 3 and 4 right stick x and y, 5 D-pad x (-1 left),
    // 6 D-pad y (+1 up), 8 left trigger 0..1, 9 right trigger 0..1. Buttons ("joystick 1 button N"):
    // 0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back, 7 start, 8 and 9 the sticks.
    static constexpr int JoystickAxisCount = 28;
    // Raw value of a gamepad axis (0-based); 0 for an index out of range.
    static float GetJoystickAxis(int axis);
    static const std::vector<std::string>& GetJoystickNames();

    // ---- Feeding (backend and tests); effective at the next BeginFrame
    static void FeedKey(KeyCode key, bool down);
    static void FeedMouseButton(int button, bool down);
    static void FeedMousePosition(Vector2 position);
    static void FeedScroll(Vector2 delta);
    static void FeedText(std::string_view utf8);
    static void FeedTouchDown(int fingerId, Vector2 position);
    static void FeedTouchMove(int fingerId, Vector2 position);
    static void FeedTouchUp(int fingerId);
    static void FeedTouchCancel(int fingerId);
    static void FeedAcceleration(Vector3 acceleration);
    static void FeedGyroscope(Quaternion attitude, Vector3 gravity, Vector3 rotationRate,
                              Vector3 userAcceleration);
    static void FeedJoystickAxis(int axis, float value);
    static void SetJoystickNames(std::vector<std::string> names);
    // Which input devices exist (headless default: mouse and touch, no sensors reported here).
    static void SetDevicesPresent(bool mouse, bool touch);

    // ---- Frame
    // Applies everything fed since the last call and rolls the per-frame state; unscaledDeltaSeconds
    // drives the smoothing of key axes.
    static void BeginFrame(float unscaledDeltaSeconds);
    // Forgets all input and restores the default axes (tests, engine reset).
    static void Reset();
    // Registers BeginFrame on the frame loop's input hook and Reset on its reset hook; idempotent,
    // and done by the first use of any Input function.
    static void AttachToEngine();
};
