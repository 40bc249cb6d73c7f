/*
 * Turns the handler calls on an object into callbacks: each goes through Raise with its event
 * type, and Raise invokes the entries registered under it.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEventData.h"

Event<PointerEventData&>& EventTrigger::AddEntry(EventTriggerType type) {
    // Each entry has its own allocation, so growing the vector leaves callback references returned
    // earlier valid.
    entries.push_back(std::make_unique<Entry>());
    entries.back()->eventID = type;
    return entries.back()->callback;
}

void EventTrigger::Raise(EventTriggerType type, PointerEventData& data) {
    // By index: a callback may add entries (new ones run from the next event).
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        if (entries[i]->eventID == type) entries[i]->callback.Invoke(data);
    }
}

void EventTrigger::OnSelect() {
    // Selection has no pointer behind it, so callbacks get default data that is dropped
    // afterwards.
    PointerEventData blank;
    Raise(EventTriggerType::Select, blank);
}

void EventTrigger::OnDeselect() {
    PointerEventData blank;
    Raise(EventTriggerType::Deselect, blank);
}

void EventTrigger::OnUpdateSelected() {
    PointerEventData blank;
    Raise(EventTriggerType::UpdateSelected, blank);
}

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& type) {
    type.Base<Behaviour>();
}
