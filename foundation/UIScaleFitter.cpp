/*
 * Scales a rectangle by one factor so that its designed width or height matches the parent's. The
 * fit runs on creation if asked for, and again on orientation changes through a listener that
 * OnEnable adds and OnDisable removes.
 */
#include "foundation/UIScaleFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void UIScaleFitter::Awake() {
    SetFrameSteps(FrameSteps::None);
    if (autoFitOnAwake) FitInParent();
}

void UIScaleFitter::FitInParent() {
    const Ref<RectTransform> own = GetComponent<RectTransform>();
    const Ref<RectTransform> parent = own ? RefCast<RectTransform>(own->parent()) : Ref<RectTransform>();
    const float designed = fitWidth ? originalSize.x : originalSize.y;
    // Without a rectangle as parent there is nothing to measure, and a designed size of zero would
    // be the divisor below.
    if (!parent || designed == 0.0f) return;
    own->SetSizeDelta(originalSize);
    // A design 1000 wide under a parent 500 wide gives k = 0.5 for both axes, so the other axis
    // may overflow or leave space.
    const float k = (fitWidth ? parent->rect().width : parent->rect().height) / designed;
    own->SetLocalScale({k, k, 1.0f});
}

void UIScaleFitter::OnEnable() {
    if (!fitOnOrientationChange) return;
    // The callback holds a handle instead of `this`, so a call after the component is destroyed
    // does nothing.
    const Ref<UIScaleFitter> self(this);
    _eventRegistered = listener.Add([self] {
        if (self) self->FitInParent();
    });
}

void UIScaleFitter::OnDisable() {
    // Tests the registration flag, not fitOnOrientationChange, so the listener is still removed
    // when that option was switched off in the meantime.
    if (!_eventRegistered) return;
    listener.Remove();
    _eventRegistered = false;
}

void UIScaleFitter::Reflect(TypeBuilder<UIScaleFitter>& type) {
    type.Base<Behaviour>()
        .Field("autoFitOnAwake", &UIScaleFitter::autoFitOnAwake)
        .Field("originalSize", &UIScaleFitter::originalSize)
        .Field("fitOnOrientationChange", &UIScaleFitter::fitOnOrientationChange)
        .Field("fitWidth", &UIScaleFitter::fitWidth)
        .Field("alwaysFitInEditor", &UIScaleFitter::alwaysFitInEditor)
        .Method("FitInParent", &UIScaleFitter::FitInParent)
        .Method("SwitchFitMode", &UIScaleFitter::SwitchFitMode);
}

}  // namespace Orvex
