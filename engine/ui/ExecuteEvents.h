#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiCallback.h"

// Sends an event to the handlers on an object, or on the nearest ancestor that has one.
// A handler counts when it is a component of the object and, for behaviours, active and enabled.
namespace ExecuteEvents {

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i).Get();
        if (dynamic_cast<Handler*>(component) == nullptr) continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(component);
            behaviour != nullptr && !behaviour->isActiveAndEnabled())
            continue;
        return true;
    }
    return false;
}

// Calls `call(handler)` on every handler on the object; true when there was one. A handler that
// throws is logged and the next one still runs. The object may be destroyed by a handler: the
// loop stops then.
template <class Handler, class Call>
bool Execute(const Ref<GameObject>& target, Call&& call) {
    GameObject* object = target.Get();
    if (object == nullptr || !object->activeInHierarchy()) return false;
    bool handled = false;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        Ref<Component> component = object->GetComponentAt(i);
        auto* handler = dynamic_cast<Handler*>(component.Get());
        if (handler == nullptr) continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.Get());
            behaviour != nullptr && !behaviour->isActiveAndEnabled())
            continue;
        UiCallback::Run("An event handler", *component.Get(), [&] { call(*handler); });
        handled = true;
        if (!target) break;
    }
    return handled;
}

// The object itself or its nearest ancestor with a handler; empty when none.
template <class Handler>
Ref<GameObject> GetEventHandler(const Ref<GameObject>& start) {
    GameObject* object = start.Get();
    for (Transform* t = object != nullptr ? object->TransformPtr() : nullptr; t != nullptr;
         t = t->parent().Get()) {
        const Ref<GameObject> candidate = t->gameObject();
        if (HasHandler<Handler>(*candidate.Get())) return candidate;
    }
    return {};
}

// Executes on GetEventHandler(start); returns the object that handled it, or empty.
template <class Handler, class Call>
Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& start, Call&& call) {
    const Ref<GameObject> target = GetEventHandler<Handler>(start);
    if (target) Execute<Handler>(target, call);
    return target;
}

}  // namespace ExecuteEvents
