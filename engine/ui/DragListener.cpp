/*
 * Passes pointer events straight on to the listener, which Target casts anew at each call, so an
 * unset listener or one without IDragListener is skipped silently.
 */
#include "engine/ui/DragListener.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEventData.h"

void DragListener::OnPointerDown(PointerEventData& eventData) {
    if (IDragListener* target = Target()) target->OnPress(eventData);
}

void DragListener::OnDrag(PointerEventData& eventData) {
    if (IDragListener* target = Target()) target->OnDragMove(eventData);
}

void DragListener::OnPointerUp(PointerEventData& eventData) {
    if (IDragListener* target = Target()) target->OnRelease(eventData);
}

void DragListener::OnInitializePotentialDrag(PointerEventData& eventData) {
    // With no threshold, even the first small movement reaches OnDragMove.
    eventData.useDragThreshold = false;
}

void DragListener::Reflect(TypeBuilder<DragListener>& type) {
    type.Base<Behaviour>().Field("listener", &DragListener::listener);
}
