#pragma once
#include "engine/runtime/Action.h"
#include "foundation/UIWindowManager.h"

class Canvas;

namespace Orvex {

// The game's window manager: the registry of UIWindowManager plus the canvases and the dialog
// template.
class UIManager : public UIWindowManager {
public:
    Action<> OnOrientationChange;
    Action<> AfterOrientationChange;
    Ref<Canvas> canvas;         // main canvas (snackbars)
    Ref<Canvas> consentCanvas;  // parent of dialogs

    static Ref<UIManager> Instance();

    static void Reflect(TypeBuilder<UIManager>& type);
};

}  // namespace Orvex
