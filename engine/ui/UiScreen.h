#pragma once
#include "engine/core/Vector2.h"

// The screen as the user interface sees it: size in pixels and density.
namespace UiScreen {
Vector2 Size();
// Dots per inch; 0 when the device does not report it.
float Dpi();
}  // namespace UiScreen
