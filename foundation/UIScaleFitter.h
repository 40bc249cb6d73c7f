#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"
#include "foundation/OrientationListener.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Keeps a rectangle at its designed size and scales it uniformly to its parent's width (or
// height). Fits when created (autoFitOnAwake) and, with fitOnOrientationChange, after every
// orientation change while enabled. A designed size of zero on the fitted axis changes nothing.
// Answers the layout system's set-layout calls with nothing, so layouts leave it alone.
class UIScaleFitter : public Behaviour, public ILayoutSelfController {
public:
    bool autoFitOnAwake = true;
    Vector2 originalSize;  // the designed size
    bool fitOnOrientationChange = false;
    bool _eventRegistered = false;
    bool fitWidth = true;           // fit to the parent's width; false: to its height
    bool alwaysFitInEditor = true;  // edit-time preview; not used while playing

    void FitInParent();
    void SwitchFitMode() { fitWidth = !fitWidth; }
    // The editor's label: "Fit Mode: Width" or "Fit Mode: Height".
    std::string GetTitle() const { return std::string("Fit Mode: ") + (fitWidth ? "Width" : "Height"); }

    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

    static void Reflect(TypeBuilder<UIScaleFitter>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    OrientationListener listener;
};

}  // namespace Orvex
