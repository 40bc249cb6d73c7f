#pragma once
#include "foundation/UIWindow.h"

namespace Orvex {

// The pause menu; its content and bindings are scene data.
class PauseMenuWindow : public UIWindow {
public:
    static void Reflect(TypeBuilder<PauseMenuWindow>& type);
};

}  // namespace Orvex
