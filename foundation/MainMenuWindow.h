#pragma once
#include "foundation/UIResponsiveWindow.h"

namespace Orvex {

// The start scene's main window; its content and bindings are scene data.
class MainMenuWindow : public UIResponsiveWindow {
public:
    static void Reflect(TypeBuilder<MainMenuWindow>& type);
};

}  // namespace Orvex
