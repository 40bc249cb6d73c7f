/*
 * Keeps a switch's state and shows it through the label text and the colours of track, knob and
 * label. The state setters go through Apply, which stores isOn, refreshes the text and then either
 * writes the colours at once or restarts three tweens. The tweens are built once and read the
 * graphic's colour and isOn when they start, so isOn must be set before that. Code that writes
 * isOn directly has to ask for a visual refresh itself.
 */
#include "foundation/SwitchToggleButton.h"

#include "engine/core/Color32.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AniMate.h"
#include "foundation/AniMates.h"

namespace Orvex {

namespace {

// A tween from the graphic's colour at its start to the state's colour at its start.
std::shared_ptr<AniMate> StateColorTween(const Ref<SwitchToggleButton>& self, Ref<Graphic> graphic,
                                         Color SwitchToggleButton::*onColor,
                                         Color SwitchToggleButton::*offColor) {
    // Read when the tween starts, not when it is built, so an interrupted change goes on from the
    // colour on screen; white stands in for a missing graphic.
    auto current = [graphic] { return graphic ? Color32(graphic->color) : Color32(255, 255, 255, 255); };
    auto target = [self, onColor, offColor] {
        // The switch may be gone by the time the tween starts.
        if (!self) return Color32(255, 255, 255, 255);
        return Color32(self->isOn ? self.Get()->*onColor : self.Get()->*offColor);
    };
    return AniMates::AniColor(graphic, current, target, self->handleTweenDuration, 0.0f, false)
        ->SetEase(self->handleTweenEase);
}

}  // namespace

void SwitchToggleButton::Awake() {
    SetFrameSteps(FrameSteps::None);
    Initialize();
}

void SwitchToggleButton::Initialize() {
    // Colours and text are set at once here, so a new switch shows its stored state without
    // animating.
    ImmediatelyUpdateVisuals();
    if (!_animatesInitialized) InitializeAnimates();
}

void SwitchToggleButton::InitializeAnimates() {
    // The tweens are built a single time, with the duration and ease in force at this moment.
    _animatesInitialized = true;
    const Ref<SwitchToggleButton> self(this);
    _backgroundAniColor = StateColorTween(self, background, &SwitchToggleButton::backgroundOnColor,
                                          &SwitchToggleButton::backgroundOffColor);
    _handleAniColor = StateColorTween(self, handle, &SwitchToggleButton::handleOnColor,
                                      &SwitchToggleButton::handleOffColor);
    _textAniColor = StateColorTween(self, labelText, &SwitchToggleButton::labelOnColor,
                                    &SwitchToggleButton::labelOffColor);
}

void SwitchToggleButton::OnPointerDown(PointerEventData&) {}

void SwitchToggleButton::OnPointerUp(PointerEventData&) {
    // A release while not interactable leaves the state as it is and raises no event.
    if (interactable) SetSwitchState(!isOn);
}

void SwitchToggleButton::Apply(bool state, bool updateVisualsImmediatly) {
    isOn = state;
    // Needed for the animated path, which changes colours but no text.
    ShowLabelText();
    if (updateVisualsImmediatly)
        ImmediatelyUpdateVisuals();
    else
        UpdateVisuals();
}

void SwitchToggleButton::SetSwitchState(bool state, bool updateVisualsImmediatly) {
    Apply(state, updateVisualsImmediatly);
    // Raised after the state is stored, so listeners read the new isOn; it is raised even when the
    // state did not change.
    onSwitch.Invoke(isOn);
}

void SwitchToggleButton::SetSwitchStateWithoutNotify(bool state, bool updateVisualsImmediatly) {
    Apply(state, updateVisualsImmediatly);
}

void SwitchToggleButton::ShowLabelText() {
    if (labelText) labelText->SetText(isOn ? labelOnText : labelOffText);
}

void SwitchToggleButton::ImmediatelyUpdateVisuals() {
    // Not being interactable outranks the state: a disabled switch that is on gets the disabled
    // colours but keeps its on text.
    const Color track = !interactable ? disabledBackgroundColor
                        : isOn        ? backgroundOnColor
                                      : backgroundOffColor;
    const Color knob = !interactable ? disabledHandleColor : isOn ? handleOnColor : handleOffColor;
    const Color label = !interactable ? disabledLabelColor : isOn ? labelOnColor : labelOffColor;
    if (background) background->color = track;
    if (handle) handle->color = knob;
    if (labelText) labelText->color = label;
    ShowLabelText();
}

void SwitchToggleButton::UpdateVisuals() {
    // Without a knob or its area no tween starts, not even those of the track and label.
    if (!handle || !handleArea) return;
    // Covers a call that comes before Awake has built the tweens.
    if (!_animatesInitialized) InitializeAnimates();
    for (const auto& tween : {_backgroundAniColor, _handleAniColor, _textAniColor}) {
        // Stopping first lets a quick second flip begin afresh: a track halfway from 0.5 to 1.0
        // starts back from 0.75.
        tween->Stop();
        tween->Start();
    }
}

void SwitchToggleButton::Reflect(TypeBuilder<SwitchToggleButton>& type) {
    // The two state setters are wrapped in lambdas because a member pointer does not carry the
    // default second argument.
    type.Base<Behaviour>()
        .Field("editorPreview", &SwitchToggleButton::editorPreview)
        .Field("isOn", &SwitchToggleButton::isOn)
        .Field("interactable", &SwitchToggleButton::interactable)
        .Field("handleArea", &SwitchToggleButton::handleArea)
        .Field("handle", &SwitchToggleButton::handle)
        .Field("background", &SwitchToggleButton::background)
        .Field("labelText", &SwitchToggleButton::labelText)
        .Field("handleTweenEase", &SwitchToggleButton::handleTweenEase)
        .Field("handleTweenDuration", &SwitchToggleButton::handleTweenDuration)
        .Field("disabledBackgroundColor", &SwitchToggleButton::disabledBackgroundColor)
        .Field("disabledHandleColor", &SwitchToggleButton::disabledHandleColor)
        .Field("disabledLabelColor", &SwitchToggleButton::disabledLabelColor)
        .Field("backgroundOffColor", &SwitchToggleButton::backgroundOffColor)
        .Field("handleOffColor", &SwitchToggleButton::handleOffColor)
        .Field("labelOffColor", &SwitchToggleButton::labelOffColor)
        .Field("labelOffText", &SwitchToggleButton::labelOffText)
        .Field("backgroundOnColor", &SwitchToggleButton::backgroundOnColor)
        .Field("handleOnColor", &SwitchToggleButton::handleOnColor)
        .Field("labelOnColor", &SwitchToggleButton::labelOnColor)
        .Field("labelOnText", &SwitchToggleButton::labelOnText)
        .Field("onSwitch", &SwitchToggleButton::onSwitch)
        .Method("SetSwitchState", [](SwitchToggleButton& s, bool state) { s.SetSwitchState(state); })
        .Method("Switch", &SwitchToggleButton::Switch)
        .Method("SetSwitchStateWithoutNotify",
                [](SwitchToggleButton& s, bool state) { s.SetSwitchStateWithoutNotify(state); })
        .Method("SwitchWithoutNotify", &SwitchToggleButton::SwitchWithoutNotify)
        .Method("ImmediatelyUpdateVisuals", &SwitchToggleButton::ImmediatelyUpdateVisuals)
        .Method("UpdateVisuals", &SwitchToggleButton::UpdateVisuals);
}

}  // namespace Orvex
