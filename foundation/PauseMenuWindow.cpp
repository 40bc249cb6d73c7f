/*
 * Registers the pause menu as a plain UIWindow, with no fields or methods of its own.
 */
#include "foundation/PauseMenuWindow.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void PauseMenuWindow::Reflect(TypeBuilder<PauseMenuWindow>& type) {
    type.Base<UIWindow>();
}

}  // namespace Orvex
