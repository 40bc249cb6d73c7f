/*
 * Registers the window's base type for reflection, adding no fields.
 */
#include "foundation/MainMenuWindow.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void MainMenuWindow::Reflect(TypeBuilder<MainMenuWindow>& type) {
    type.Base<UIResponsiveWindow>();
}

}  // namespace Orvex
