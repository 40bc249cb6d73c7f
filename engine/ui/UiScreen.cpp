/*
 * Passes the device screen's size, converted to floats, and its dpi to callers.
 */
#include "engine/ui/UiScreen.h"

#include "engine/device/Screen.h"

namespace UiScreen {

Vector2 Size() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}
float Dpi() {
    return Screen::Dpi();
}

}  // namespace UiScreen
