/*
 * Turns each SDL event into calls on Input, so the rest of the engine sees key codes, axes and
 * picture positions instead of SDL's own values. Feed takes one event at a time and picks the path
 * by its type. Mouse and touch positions pass through the Letterbox, while controller events go
 * through the two helpers that map them to the shared pad layout. The D-pad's held state is the
 * one thing kept between events.
 */
#include "engine/platform/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Letterbox.h"

namespace {

// Arrows and the back key are mapped by hand; other keys go through SDL's key name in lower case,
// so "Return" is looked up as "return". The result may be empty, and the caller then drops the
// event.
std::optional<KeyCode> KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        default:
            break;
    }
    std::string name = SDL_GetKeyName(key);
    // The cast matters because tolower is undefined for negative values, which the bytes of
    // non-ASCII key names can give where char is signed.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return KeyCodeFromName(name);
}

// SDL counts left 1, middle 2, right 3, while here right is 1 and middle 2. Further buttons shift
// down by one, so SDL's 4 becomes 3. The result can fall outside the valid range, so the caller
// checks it.
int MouseButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return int(button) - 1;
    }
}

// The one gamepad layout every connected controller feeds, so that bindings such as "GamePad9"
// (axis 8) or "joystick 1 button 3" mean the same on every pad (engine/input/Input.h lists it).
namespace Pad {
constexpr int LeftX = 0, LeftY = 1, SteerX = 2, RightX = 3, RightY = 4, DpadX = 5, DpadY = 6, LeftTrigger = 8,
              RightTrigger = 9;
}  // namespace Pad

// The D-pad comes as four buttons; its two axes are built from their held state.
struct DpadState {
    bool left = false, right = false, up = false, down = false;
};
// Shared by all controllers, and kept because each button event tells of one direction only.
DpadState dpad;

void FeedControllerAxis(Uint8 axis, Sint16 raw) {
    // The raw range is lopsided: 32767 gives exactly 1, but -32768 would give slightly less than
    // -1 without the limit.
    const float value = std::max(-1.0f, float(raw) / 32767.0f);
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            Input::FeedJoystickAxis(Pad::LeftX, value);
            // The left stick's sideways movement feeds two axes, so bindings to either one respond
            // to it.
            Input::FeedJoystickAxis(Pad::SteerX, value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:  // down is positive, as SDL reports it
            Input::FeedJoystickAxis(Pad::LeftY, value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            Input::FeedJoystickAxis(Pad::RightX, value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            Input::FeedJoystickAxis(Pad::RightY, value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            Input::FeedJoystickAxis(Pad::LeftTrigger, std::clamp(value, 0.0f, 1.0f));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            Input::FeedJoystickAxis(Pad::RightTrigger, std::clamp(value, 0.0f, 1.0f));
            break;
        default:
            break;
    }
}

// Buttons 0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back, 7 start, 8 and 9 the
// sticks; the D-pad drives axes 5 (-1 left) and 6 (+1 up).
void FeedControllerButton(Uint8 button, bool down) {
    // Stays -1 for the D-pad and for unlisted buttons, which then skip the key path below.
    int index = -1;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            index = 0;
            break;
        case SDL_CONTROLLER_BUTTON_B:
            index = 1;
            break;
        case SDL_CONTROLLER_BUTTON_X:
            index = 2;
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            index = 3;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            index = 4;
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            index = 5;
            break;
        case SDL_CONTROLLER_BUTTON_BACK:
            index = 6;
            break;
        case SDL_CONTROLLER_BUTTON_START:
            index = 7;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            index = 8;
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            index = 9;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            dpad.left = down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            dpad.right = down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            dpad.up = down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            dpad.down = down;
            break;
        default:
            break;
    }
    if (index >= 0) {
        // Relies on the joystick button codes being consecutive in KeyCode: the start button,
        // index 7, becomes JoystickButton0 + 7.
        Input::FeedKey(KeyCode(int(KeyCode::JoystickButton0) + index), down);
        return;
    }
    // Opposite directions cancel: right alone gives 1, left alone -1, both or neither 0. Both axes
    // are sent again on every D-pad event, and an unlisted button merely repeats the current
    // values.
    Input::FeedJoystickAxis(Pad::DpadX, float(int(dpad.right) - int(dpad.left)));
    Input::FeedJoystickAxis(Pad::DpadY, float(int(dpad.up) - int(dpad.down)));
}

}  // namespace

void SdlInput::Feed(const SDL_Event& event, const Letterbox& view, int windowWidth, int windowHeight) {
    // Window units to drawable pixels (they differ on high-density displays), then into the picture.
    const float scaleX = windowWidth > 0 ? float(view.targetWidth) / float(windowWidth) : 1.0f;
    // A drawable 1440 pixels high in a window of 720 units gives 2, so a mouse at y 100 lands on
    // pixel row 200. A window size of zero falls back to 1 to avoid dividing by zero.
    const float scaleY = windowHeight > 0 ? float(view.targetHeight) / float(windowHeight) : 1.0f;
    const auto windowPoint = [&](int x, int y) {
        return view.ToPicture(float(x) * scaleX, float(y) * scaleY);
    };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats the key-down event while a key is held; only the first one counts as a
            // press.
            if (event.key.repeat == 0)
                if (auto key = KeyOf(event.key.keysym.sym)) Input::FeedKey(*key, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            // Typed text comes apart from key presses, already shaped by the keyboard layout and
            // input method.
            Input::FeedText(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            // SDL can also report a finger as a mouse with this id. Skipping it here and for
            // buttons keeps one touch from arriving as both touch and mouse input.
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedMousePosition(windowPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = MouseButtonOf(event.button.button);
            if (button < 0 || button >= MouseButtonCount) break;
            // The position goes first, so that the button change is fed with the pointer already
            // where the click happened.
            Input::FeedMousePosition(windowPoint(event.button.x, event.button.y));
            Input::FeedMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            Input::FeedScroll(Vector2(float(event.wheel.x), float(event.wheel.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window.
            const Vector2 point = view.ToPicture(event.tfinger.x * float(view.targetWidth),
                                                 event.tfinger.y * float(view.targetHeight));
            // SDL's finger ids are 64 bits wide; keeping the low 31 bits gives a non-negative int.
            // Down, move and up derive it alike, so a finger keeps its id throughout the touch.
            const int id = int(event.tfinger.fingerId & 0x7fffffff);
            if (event.type == SDL_FINGERDOWN)
                Input::FeedTouchDown(id, point);
            else if (event.type == SDL_FINGERMOTION)
                Input::FeedTouchMove(id, point);
            else
                Input::FeedTouchUp(id);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            FeedControllerAxis(event.caxis.axis, event.caxis.value);
            break;
        // SDL sends controller events only for devices opened as game controllers.
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            FeedControllerButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}
