/*
 * Sums one finger's drag movements and stamps the sum with its frame number, so Delta falls to
 * zero in the next frame without a per-frame update. The press claims a pointer, drags of that
 * pointer add up, and release or disable clears the sum.
 */
#include "engine/ui/DragArea.h"

#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEventData.h"

Vector2 DragArea::Delta() const {
    return frame == Time::frameCount() ? accumulated * sensitivity : Vector2::zero;
}

void DragArea::OnPointerDown(PointerEventData& eventData) {
    // A second finger on the area is ignored while the first holds it.
    if (pressed) return;
    pressed = true;
    pointerId = eventData.pointerId;
}

void DragArea::OnDrag(PointerEventData& eventData) {
    if (!pressed || eventData.pointerId != pointerId) return;
    const int now = Time::frameCount();
    // The first drag of a frame restarts the sum and later ones add to it: (3, 0) and (2, 1) in
    // one frame give (5, 1).
    if (frame != now) {
        frame = now;
        accumulated = Vector2::zero;
    }
    accumulated += eventData.delta;
}

void DragArea::OnPointerUp(PointerEventData& eventData) {
    if (eventData.pointerId != pointerId) return;
    pressed = false;
    frame = -1;
    accumulated = Vector2::zero;
}

void DragArea::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void DragArea::OnDisable() {
    pressed = false;
    frame = -1;
    accumulated = Vector2::zero;
}

void DragArea::Reflect(TypeBuilder<DragArea>& type) {
    type.Base<Behaviour>().Field("sensitivity", &DragArea::sensitivity);
}
