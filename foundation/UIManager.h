#pragma once
#include "engine/scene/Action.h"
#include "foundation/CommonReferenceData.h"
#include "foundation/NewConsentWindow.h"
#include "foundation/UIWindowManager.h"

class Canvas;
class Template;

namespace Orvex {

// The game's window manager: the registry of UIWindowManager plus the canvases and the dialog
// template.
class UIManager : public UIWindowManager {
public:
    Action<> OnOrientationChange;
    Action<> AfterOrientationChange;
    Ref<Canvas> canvas;         // main canvas (snackbars)
    Ref<Canvas> consentCanvas;  // parent of dialogs
    Ref<Template> consentWindowTemplate;
    std::vector<Ref<CommonReferenceData>> commonReferenceDatas;  // kept by the authoring tool

    static Ref<UIManager> Instance();

    // Applies the stored orientation to the windows: the current orientation, every responsive
    // window's references (open or not, list order), the views, then OnOrientationChange.
    void UpdateOrientation();

    // Makes a dialog from the template under the dialog canvas, fills and shows it; empty (after
    // logging) without a template or canvas.
    Ref<NewConsentWindow> CreateConsentWindow(const std::string& title, const std::string& description,
                                              NewConsentWindow::DisablingOptions disablingOptions,
                                              const NewConsentWindow::InitCallback& onInit,
                                              const std::vector<NewConsentWindow::ButtonData>& buttonDatas);

    static void Reflect(TypeBuilder<UIManager>& type);
};

}  // namespace Orvex
