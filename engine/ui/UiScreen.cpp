#include "engine/ui/UiScreen.h"

namespace UiScreen {

Vector2 Size() {
    return {1080.0f, 2340.0f};
}
float Dpi() {
    return 0.0f;
}

}  // namespace UiScreen
