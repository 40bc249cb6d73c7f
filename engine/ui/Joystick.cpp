/*
 * Turns a press and its drags into a stick value, and moves the ring and knob to match. A press
 * places the ring and then runs the drag step, which has JoystickMath compute the value from
 * screen positions. Release, disabling and a mode change all go through Reset, which ends the
 * press and centres the knob. The ring's placed position is recorded in Start and restored from
 * there.
 */
#include "engine/ui/Joystick.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

void Joystick::Start() {
    started = true;
    if (background) fixedPosition = background->anchoredPosition();
    SetMode(mode);
}

void Joystick::SetMode(Mode newMode) {
    mode = newMode;
    // This also ends a press in progress, so further drags are ignored until the next press.
    Reset();
    if (!background) return;
    background->SetAnchoredPosition(fixedPosition);
    background->gameObject()->SetActive(mode == Mode::Fixed);
}

float Joystick::CanvasScale() const {
    const Ref<Canvas> canvas = GetComponentInParent<Canvas>();
    return canvas ? canvas->rootCanvas()->scaleFactor() : 1.0f;
}

void Joystick::OnPointerDown(PointerEventData& eventData) {
    // The release puts the ring back at the position Start records, so a press needs it first.
    if (!started) Start();
    pressed = true;
    if (mode != Mode::Fixed && background) {
        // If the point can't be converted, the ring is still shown, at its current position.
        if (const auto anchored = RectTransformUtility::ScreenPointToAnchoredPosition(
                *background, eventData.position, eventData.pressEventCamera)) {
            background->SetAnchoredPosition(*anchored);
        }
        background->gameObject()->SetActive(true);
    }
    // Measures at once, so pressing a fixed ring off its centre gives a value before the finger
    // moves.
    OnDrag(eventData);
}

void Joystick::OnDrag(PointerEventData& eventData) {
    if (!pressed || !background) return;
    const Vector2 centre =
        RectTransformUtility::WorldToScreenPoint(eventData.pressEventCamera, background->position());
    const Vector2 radius = background->sizeDelta() * 0.5f;
    const float scale = CanvasScale();
    const Vector2 raw = JoystickMath::RawOffset(eventData.position, centre, radius, scale, axisOptions);
    value = JoystickMath::Value(eventData.position, centre, radius, scale, axisOptions, deadZone);
    // The shift is taken from the raw offset, because the value is cut at the rim and no longer
    // tells how far out the finger is.
    if (mode == Mode::Dynamic) {
        background->SetAnchoredPosition(background->anchoredPosition() +
                                        JoystickMath::FollowShift(raw, radius, moveThreshold));
    }
    // A value of (0.5, 0) with radius 100 and handleRange 1 puts the knob 50 canvas units right of
    // centre.
    if (handle) handle->SetAnchoredPosition(Vector2::Scale(value, radius) * handleRange);
}

void Joystick::OnPointerUp(PointerEventData&) {
    Reset();
    if (mode != Mode::Fixed && background) {
        background->SetAnchoredPosition(fixedPosition);
        background->gameObject()->SetActive(false);
    }
}

void Joystick::OnDisable() {
    // Without this, a stick disabled while held would keep reporting its last value.
    Reset();
}

void Joystick::Reset() {
    pressed = false;
    value = Vector2::zero;
    if (handle) handle->SetAnchoredPosition(Vector2::zero);
}

void Joystick::Reflect(TypeBuilder<Joystick>& type) {
    type.Base<Behaviour>()
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("moveThreshold", &Joystick::moveThreshold)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Property(
            "mode", [](Joystick& j) { return j.mode; }, &Joystick::SetMode);
}
