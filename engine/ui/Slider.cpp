/*
 * Maps a value within a range onto the anchors of a fill and a handle, and pointer positions back
 * onto the value. A press on the handle records a grab offset, while a press elsewhere moves the
 * value at once; drags then go through UpdateDrag and SetNormalizedValue. Changing the range or
 * the whole-number switch runs the current value through Set again, so that it follows the new
 * limits.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

void Slider::SetMinValue(float value) {
    if (minimum == value) return;
    minimum = value;
    Set(current, true);
    // Set returns early when the value itself is unchanged, yet its place in the range has moved:
    // 5 sits at 0.5 in 0..10 but at 0.75 in -10..10. The visuals therefore need their own refresh.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (maximum == value) return;
    maximum = value;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    if (whole == value) return;
    whole = value;
    // Switching whole numbers on rounds 2.6 to 3 and notifies; switching them off keeps the
    // rounded value.
    Set(current, true);
    UpdateVisuals();
}

float Slider::value() const {
    return whole ? std::nearbyint(current) : current;
}

float Slider::ClampValue(float input) const {
    // std::clamp requires its lower bound not to exceed the upper one, so the limits are sorted
    // first and a range with minimum above maximum still works.
    float v = std::clamp(input, std::min(minimum, maximum), std::max(minimum, maximum));
    if (whole) v = std::nearbyint(v);  // the default rounding mode rounds half to even
    return v;
}

void Slider::Set(float input, bool notify) {
    const float v = ClampValue(input);
    if (current == v) return;
    // Stored before the event, so a listener that reads the value gets the new one.
    current = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. An inverted range needs no special case: 2 in 10..0 gives
    // (2 - 10) / (0 - 10) = 0.8.
    if (minimum == maximum) return 0.0f;
    return std::clamp((value() - minimum) / (maximum - minimum), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) {
    SetValue(minimum + (maximum - minimum) * value);
}

int Slider::Axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

// Uses the parent's area because the handle and the fill move with the value, and measuring
// against them would shift the scale during a drag. Their anchors are fractions of that same
// parent.
Ref<RectTransform> Slider::ClickRect() const {
    // Pointer positions are measured in the handle's area, else in the fill's area.
    if (handleRect) {
        if (auto parent = RefCast<RectTransform>(handleRect->parent())) return parent;
    }
    if (fillRect) {
        if (auto parent = RefCast<RectTransform>(fillRect->parent())) return parent;
    }
    return {};
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = normalizedValue();
    if (fillRect) {
        Vector2 anchorMin = fillRect->anchorMin();
        Vector2 anchorMax = fillRect->anchorMax();
        // The fill grows from the end where the value is lowest: 0.3 spans 0 to 0.3, or 0.7 to 1
        // when reversed.
        anchorMin[axis] = Reversed() ? 1.0f - n : 0.0f;
        anchorMax[axis] = Reversed() ? 1.0f : n;
        fillRect->SetAnchorMin(anchorMin);
        fillRect->SetAnchorMax(anchorMax);
    }
    if (handleRect) {
        Vector2 anchorMin = handleRect->anchorMin();
        Vector2 anchorMax = handleRect->anchorMax();
        // Both anchors share one point on this axis, so the handle moves without being stretched
        // by them.
        anchorMin[axis] = anchorMax[axis] = Reversed() ? 1.0f - n : n;
        handleRect->SetAnchorMin(anchorMin);
        handleRect->SetAnchorMax(anchorMax);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    const Ref<RectTransform> area = ClickRect();
    if (!area) return;
    const Rect r = area->rect();
    const int axis = Axis();
    if (r.Size()[axis] <= 0.0f) return;
    const std::optional<Vector2> local = RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *area, eventData.position, eventData.pressEventCamera);
    if (!local) return;
    // With an area 200 wide starting at -100, a pointer at 30 and a grab offset of 5 give 125 /
    // 200 = 0.625. The clamp holds the value at an end when the pointer leaves the area.
    const Vector2 fromStart = *local - r.Position() - grabOffset;
    const float t = std::clamp(fromStart[axis] / r.Size()[axis], 0.0f, 1.0f);
    SetNormalizedValue(Reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerButton::Left) return;
    Selectable::OnPointerDown(eventData);
    // Reset on each accepted press, so an offset from an earlier grab does not shift a press on
    // the track.
    grabOffset = Vector2::zero;
    // A press on the handle keeps the handle where it was grabbed instead of jumping.
    if (handleRect && RectTransformUtility::RectangleContainsScreenPoint(*handleRect, eventData.position,
                                                                         eventData.pressEventCamera)) {
        if (const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *handleRect, eventData.position, eventData.pressEventCamera)) {
            grabOffset = *local;
        }
    } else {
        UpdateDrag(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked again on every drag event, since the slider may be switched off after the press.
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != PointerButton::Left) return;
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly rather than through Set, so bringing the value into range on enabling
    // raises no event.
    current = ClampValue(current);
    UpdateVisuals();
}

// Range before value, so a stored value is clamped into the stored range.
void Slider::Reflect(TypeBuilder<Slider>& type) {
    type.Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}
