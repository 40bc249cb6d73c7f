/*
 * Places a handle along its track from a 0..1 value and a size, and turns pointer positions back
 * into that value. Presses and drags go through PointerFraction and UpdateDrag; new values are
 * clamped and snapped in Set, which moves the handle before it notifies. The press records the
 * grab offset that later drags subtract, so a drag relies on the press before it.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

float Scrollbar::Stepped(float input) const {
    float v = std::clamp(input, 0.0f, 1.0f);
    // With 5 steps the stops lie 1/4 apart: 0.6 becomes round(2.4) / 4 = 0.5. Counts of 0 and 1
    // leave the value continuous and would otherwise give a zero or negative divisor.
    if (steps > 1) v = std::round(v * static_cast<float>(steps - 1)) / static_cast<float>(steps - 1);
    return v;
}

void Scrollbar::Set(float input, bool notify) {
    const float v = Stepped(input);
    if (v == current) return;
    // Stored before the event, so a listener that sets the same value again stops at the check
    // above.
    current = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Scrollbar::SetSize(float value) {
    handleSize = std::clamp(value, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int value) {
    steps = std::clamp(value, 0, 11);
    Set(current, true);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    if (!handleRect) return;
    const int axis = Axis();
    // The value covers only the track the handle leaves free: value 0.5 with size 0.2 gives 0.4,
    // so the handle spans 0.4 to 0.6, and value 1 ends exactly at the track's end.
    float start = current * (1.0f - handleSize);
    if (Reversed()) start = 1.0f - start - handleSize;
    Vector2 anchorMin = handleRect->anchorMin();
    Vector2 anchorMax = handleRect->anchorMax();
    anchorMin[axis] = start;
    anchorMax[axis] = start + handleSize;
    if (handleRect->anchorMin() != anchorMin) handleRect->SetAnchorMin(anchorMin);
    if (handleRect->anchorMax() != anchorMax) handleRect->SetAnchorMax(anchorMax);
}

bool Scrollbar::PointerFraction(const PointerEventData& eventData, float& fraction) const {
    if (!handleRect) return false;
    const auto track = RefCast<RectTransform>(handleRect->parent());
    if (!track) return false;
    const Rect r = track->rect();
    const int axis = Axis();
    // An empty track would make the division below meaningless.
    if (r.Size()[axis] <= 0.0f) return false;
    const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position,
                                                                                eventData.pressEventCamera);
    if (!local) return false;
    fraction = ((*local)[axis] - r.Position()[axis]) / r.Size()[axis];
    if (Reversed()) fraction = 1.0f - fraction;
    return true;
}

void Scrollbar::UpdateDrag(const PointerEventData& eventData) {
    float fraction = 0.0f;
    if (!PointerFraction(eventData, fraction)) return;
    const float centre = fraction - grabOffset;
    // Inverts the placement in UpdateVisuals: a centre at 0.5 with size 0.2 gives (0.5 - 0.1) /
    // 0.8 = 0.5. A handle as long as the track has no travel, so the value is 0.
    const float travel = 1.0f - handleSize;
    SetValue(travel > 0.0f ? (centre - handleSize * 0.5f) / travel : 0.0f);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerButton::Left) return;
    Selectable::OnPointerDown(eventData);
    float fraction = 0.0f;
    if (!PointerFraction(eventData, fraction)) return;
    // No mirroring is needed here, because PointerFraction has already flipped the fraction for
    // reversed directions.
    const float handleStart = current * (1.0f - handleSize);
    const float handleCentre = handleStart + handleSize * 0.5f;
    // A press on the handle keeps the grab point; a press on the track jumps the handle there.
    grabOffset =
        (fraction >= handleStart && fraction <= handleStart + handleSize) ? fraction - handleCentre : 0.0f;
    if (grabOffset == 0.0f) UpdateDrag(eventData);
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerButton::Left) return;
    UpdateDrag(eventData);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Scrollbar::Reflect(TypeBuilder<Scrollbar>& type) {
    // The value property uses the setter that raises no event, whereas setting numberOfSteps can
    // raise one when the value snaps to a new stop.
    type.Base<Selectable>()
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Property("size", &Scrollbar::size, &Scrollbar::SetSize)
        .Property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps)
        .Property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify)
        .Field("onValueChanged", &Scrollbar::onValueChanged);
}
