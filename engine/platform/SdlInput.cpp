#include "engine/platform/SdlInput.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Letterbox.h"

namespace {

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
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return KeyCodeFromName(name);
}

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

}  // namespace

void SdlInput::Feed(const SDL_Event& event, const Letterbox& view, int windowWidth, int windowHeight) {
    // Window units to drawable pixels (they differ on high-density displays), then into the picture.
    const float scaleX = windowWidth > 0 ? float(view.targetWidth) / float(windowWidth) : 1.0f;
    const float scaleY = windowHeight > 0 ? float(view.targetHeight) / float(windowHeight) : 1.0f;
    const auto windowPoint = [&](int x, int y) {
        return view.ToPicture(float(x) * scaleX, float(y) * scaleY);
    };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0)
                if (auto key = KeyOf(event.key.keysym.sym)) Input::FeedKey(*key, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            Input::FeedText(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedMousePosition(windowPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = MouseButtonOf(event.button.button);
            if (button < 0 || button >= MouseButtonCount) break;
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
            if (event.caxis.axis < Input::JoystickAxisCount)
                Input::FeedJoystickAxis(event.caxis.axis, float(event.caxis.value) / 32767.0f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (event.cbutton.button < JoystickButtonCount)
                Input::FeedKey(KeyCode(int(KeyCode::JoystickButton0) + event.cbutton.button),
                               event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}
