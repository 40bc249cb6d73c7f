/*
 * Moves a content rectangle behind a view. Drag, wheel, scrollbar and ScrollToChild all write the
 * content's anchored position, while CalculateOffset measures, in the view's space, the correction
 * that brings an overrun edge back. LateUpdate springs or coasts the content, samples its speed
 * during a drag, and passes position changes to the scrollbars and listeners. OnBeginDrag must
 * store its two start points before OnDrag can work; speed and previousPosition carry over from
 * frame to frame.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Scrollbar.h"

namespace {

// Rubber-band pull: the further past the edge, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
    // A view without size has nothing to stretch against, and it is a divisor below.
    if (viewSize <= 0.0f) return 0.0f;
    const float sign = overStretching < 0.0f ? -1.0f : 1.0f;
    // Levels off towards viewSize: for a view of 100, a pull of 100 gives about 35.5 and a pull of
    // 1000 about 84.6.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

Rect BoundsIn(const RectTransform& space, const RectTransform& rect) {
    const std::array<Vector3, 4> corners = RectTransformUtility::WorldCorners(rect);
    // The bounds start inverted so that the first corner replaces both. Taking all four corners
    // keeps the box right for rotated content.
    Vector2 min(1e30f, 1e30f), max(-1e30f, -1e30f);
    for (const Vector3& corner : corners) {
        const Vector3 local = space.InverseTransformPoint(corner);
        min = Vector2::Min(min, {local.x, local.y});
        max = Vector2::Max(max, {local.x, local.y});
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

}  // namespace

Ref<RectTransform> ScrollRect::ViewRect() const {
    return viewport ? viewport : GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    const Ref<RectTransform> view = ViewRect();
    return view ? view->rect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    const Ref<RectTransform> view = ViewRect();
    if (!view || !content) return Rect();
    // Expressed in the view's space, so the result compares directly with ViewBounds.
    return BoundsIn(*view, *content);
}

float ScrollRect::NormalizedPosition(int axis) const {
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float hidden = bounds.Size()[axis] - view.Size()[axis];
    // When the content fits, the ratio below would divide by zero or a negative number. The answer
    // is then 1 if the content begins before the view's min edge, otherwise 0.
    if (hidden <= 0.0f) return view.Min()[axis] > bounds.Min()[axis] ? 1.0f : 0.0f;
    // 0 shows the content's left or bottom end and 1 its right or top end. A view from -100 to 0
    // over content from -300 to 0 hides 200 and gives (-100 + 300) / 200 = 1.
    return (view.Min()[axis] - bounds.Min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content) return;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float hidden = bounds.Size()[axis] - view.Size()[axis];
    // NormalizedPosition solved for the content's min edge: view min 0, hidden 200 and value 0.5
    // put it at -100.
    const float wantedMin = view.Min()[axis] - value * hidden;
    Vector2 anchored = content->anchoredPosition();
    // Only the difference between the wanted and present edge is added, so the content's pivot and
    // anchors need no handling here.
    const float next = anchored[axis] + wantedMin - bounds.Min()[axis];
    // Tiny differences are dropped and leave the speed alone. A real jump clears it, so old
    // coasting does not carry the content on from the new place.
    if (std::fabs(next - anchored[axis]) > 0.01f) {
        anchored[axis] = next;
        content->SetAnchoredPosition(anchored);
        speed[axis] = 0.0f;
    }
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Rect view = ViewBounds();
    Rect bounds = ContentBounds();
    // Tests where the content would be after delta, without moving it.
    bounds.x += delta.x;
    bounds.y += delta.y;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        // Content smaller than the view keeps its top (y) or left (x) edge at the view's.
        float min = bounds.Min()[axis];
        float max = bounds.Max()[axis];
        if (bounds.Size()[axis] < view.Size()[axis]) {
            // Small content is treated as if it filled the view. In a view from 0 to 100, content
            // at y 60 to 100 counts as 0 to 100 and needs no offset, while 30 to 70 counts as -30
            // to 70 and is moved up by 30.
            const float grow = view.Size()[axis] - bounds.Size()[axis];
            if (axis == 0) {
                max += grow;
            } else {
                min -= grow;
            }
        }
        if (min > view.Min()[axis]) {
            offset[axis] = view.Min()[axis] - min;
        } else if (max < view.Max()[axis]) {
            offset[axis] = view.Max()[axis] - max;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    if (!content) return;
    const Vector2 current = content->anchoredPosition();
    // A locked axis keeps its present coordinate, so callers can pass both without checking the
    // direction flags.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) content->SetAnchoredPosition(position);
}

void ScrollRect::ScrollToChild(const RectTransform& child) {
    const Ref<RectTransform> view = ViewRect();
    if (!view || !content) return;
    const Rect viewBounds = ViewBounds();
    const Rect childBounds = BoundsIn(*view, child);
    Vector2 shift;
    for (int axis = 0; axis < 2; ++axis) {
        // The min edge is tested first, so a child that sticks out at both ends is aligned at its
        // left or bottom edge.
        if (childBounds.Min()[axis] < viewBounds.Min()[axis]) {
            shift[axis] = viewBounds.Min()[axis] - childBounds.Min()[axis];
        } else if (childBounds.Max()[axis] > viewBounds.Max()[axis]) {
            shift[axis] = viewBounds.Max()[axis] - childBounds.Max()[axis];
        }
    }
    const Vector2 target = content->anchoredPosition() + shift;
    // Never past the content's own edges (a child near the end cannot be brought further in).
    SetContentAnchoredPosition(target + CalculateOffset(shift));
    StopMovement();
    // The scrollbars follow at once, while onValueChanged waits until LateUpdate notices the new
    // position.
    UpdateScrollbars();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A press stops coasting content even when no drag follows.
    speed = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    const Ref<RectTransform> view = ViewRect();
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !view || !content) return;
    const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position,
                                                                                eventData.pressEventCamera);
    if (!local) return;
    // Both starting points are kept so that OnDrag works from the total movement and errors do not
    // add up from event to event.
    pointerStart = *local;
    contentStart = content->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    const Ref<RectTransform> view = ViewRect();
    if (!dragging || eventData.button != PointerButton::Left || !isActiveAndEnabled() || !view || !content)
        return;
    const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position,
                                                                                eventData.pressEventCamera);
    if (!local) return;
    Vector2 position = contentStart + (*local - pointerStart);
    // The delta is taken from the present position because CalculateOffset measures the content
    // where it is now.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect viewBounds = ViewBounds();
        // The offset has already put the content flush with the edge; this gives part of the
        // overshoot back. Pulled 50 past the edge of a view 100 wide, the content ends about 21.6
        // past it.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    // Speed is left as sampled, so LateUpdate can coast on from the drag.
    if (eventData.button == PointerButton::Left) dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content) return;
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1.0f;  // wheel up shows what is above
    // A list that scrolls one way takes the wheel on that axis whichever way it turns.
    if (vertical && !horizontal) {
        // The stronger of the two turns is used: (5, -2) scrolls vertically by 5.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may pass the edge here, and LateUpdate springs it back.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    // Unscaled time keeps scrolling alive while the game's time scale is slowed or zero.
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging && (offset != Vector2::zero || speed != Vector2::zero) && dt > 0.0f) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                // Spring back: a critically damped move that settles in about `elasticity` seconds.
                float v = speed[axis];
                const float target = position[axis] + offset[axis];
                // The floor keeps omega finite when elasticity is 0.
                const float smooth = std::max(0.0001f, elasticity);
                const float omega = 2.0f / smooth;
                const float x = omega * dt;
                // A rational approximation of exp(-x), which stays between 0 and 1 for long frames
                // too.
                const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
                const float change = position[axis] - target;
                const float temp = (v + omega * change) * dt;
                v = (v - omega * temp) * e;
                position[axis] = target + (change + temp) * e;
                speed[axis] = v;
            } else if (inertia) {
                // Raising the rate to dt makes the loss per second independent of frame rate: at a
                // rate of 0.1, a speed of 500 falls to about 50 in one second.
                speed[axis] *= std::pow(decelerationRate, dt);
                // Decay alone only creeps towards zero, so the last remainder is cut off to let
                // the content come to rest.
                if (std::fabs(speed[axis]) < 1.0f) speed[axis] = 0.0f;
                position[axis] += speed[axis] * dt;
            } else {
                speed[axis] = 0.0f;
            }
        }
        // Coasting may have run past an edge within this step.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - content->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    const Vector2 now = content->anchoredPosition();
    // Without a previous position there is nothing to measure a speed from.
    if (dragging && inertia && dt > 0.0f && hasPrevious) {
        const Vector2 measured = (now - previousPosition) / dt;
        // Blends towards the measured speed to even out jerky input: from rest, a measured 1000 at
        // dt 0.02 gives 200.
        speed = Vector2::Lerp(speed, measured, dt * 10.0f);
    }
    if (!hasPrevious || now != previousPosition) {
        // The first pass after enabling records the position and sets the scrollbars but tells no
        // listeners, since nothing has scrolled yet.
        const bool moved = hasPrevious;
        previousPosition = now;
        hasPrevious = true;
        UpdateScrollbars();
        if (moved) onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::UpdateScrollbars() {
    // Setting a scrollbar's value can call back into OnScrollbarValue, which would move the
    // content again; the flag makes it ignore that echo.
    updatingScrollbars = true;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    if (horizontalScrollbar) {
        // The handle shows the visible share: a view of 100 over content of 400 gives 0.25.
        // Content without width fills the bar and avoids dividing by zero.
        horizontalScrollbar->SetSize(bounds.width > 0.0f ? std::clamp(view.width / bounds.width, 0.0f, 1.0f)
                                                         : 1.0f);
        horizontalScrollbar->SetValue(horizontalNormalizedPosition());
    }
    if (verticalScrollbar) {
        verticalScrollbar->SetSize(bounds.height > 0.0f ? std::clamp(view.height / bounds.height, 0.0f, 1.0f)
                                                        : 1.0f);
        verticalScrollbar->SetValue(verticalNormalizedPosition());
    }
    updatingScrollbars = false;
}

void ScrollRect::OnScrollbarValue(int axis, float value) {
    if (updatingScrollbars) return;
    SetNormalizedPosition(value, axis);
}

void ScrollRect::OnEnable() {
    // Forgets the old position, so a move made while disabled is not reported as scrolling.
    hasPrevious = false;
    // The listeners capture a handle instead of a bare pointer, so a call arriving after this
    // component is destroyed finds it empty and does nothing.
    if (horizontalScrollbar)
        horizontalListener =
            horizontalScrollbar->onValueChanged.AddListener([self = Ref<ScrollRect>(this)](float v) {
                if (self) self->OnScrollbarValue(0, v);
            });
    if (verticalScrollbar)
        verticalListener =
            verticalScrollbar->onValueChanged.AddListener([self = Ref<ScrollRect>(this)](float v) {
                if (self) self->OnScrollbarValue(1, v);
            });
}

void ScrollRect::OnDisable() {
    // Pairs with OnEnable; otherwise each enable would leave another listener behind.
    if (horizontalScrollbar) horizontalScrollbar->onValueChanged.RemoveListener(horizontalListener);
    if (verticalScrollbar) verticalScrollbar->onValueChanged.RemoveListener(verticalListener);
    horizontalListener = verticalListener = 0;
    // Neither an unfinished drag nor leftover speed survives into the next enable.
    dragging = false;
    speed = Vector2::zero;
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& type) {
    // Only settings and references are reflected; running state such as speed and the drag start
    // points is left out.
    type.Base<Behaviour>()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
}
