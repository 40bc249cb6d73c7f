#pragma once
#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

// Lookups over every loaded scene (the keep-alive scene last), in load order: roots in order, each
// depth-first in child order, components in order. Without includeInactive only objects active in
// the hierarchy count (a disabled behaviour on an active object is found). T is a component class
// or an interface that components implement (a role).
namespace FindDetail {
// Calls visit(context, object) for each object in that order until it returns false.
void VisitAll(bool includeInactive, bool (*visit)(void* context, GameObject& object), void* context);

template <class F>
void VisitAll(bool includeInactive, F&& visit) {
    using Visitor = std::remove_reference_t<F>;
    VisitAll(
        includeInactive,
        [](void* context, GameObject& g) { return bool((*static_cast<Visitor*>(context))(g)); },
        const_cast<void*>(static_cast<const void*>(&visit)));
}
}  // namespace FindDetail

// The first T (or subclass) in load order, or empty.
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false) {
    Ref<T> found;
    FindDetail::VisitAll(includeInactive, [&](GameObject& g) {
        found = g.GetComponent<T>();
        return !found;
    });
    return found;
}

// Every T (or subclass) in load order.
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
    std::vector<Ref<T>> found;
    FindDetail::VisitAll(includeInactive, [&](GameObject& g) {
        for (auto& c : g.GetComponents<T>()) found.push_back(c);
        return true;
    });
    return found;
}

enum class FindObjectsInactive { Exclude, Include };
enum class FindObjectsSortMode { None, InstanceID };

// Every T (or subclass), in load order or by ascending instance id.
template <class T>
std::vector<Ref<T>> FindObjectsByType(FindObjectsInactive inactive, FindObjectsSortMode sort) {
    std::vector<Ref<T>> found = FindObjectsOfType<T>(inactive == FindObjectsInactive::Include);
    if (sort == FindObjectsSortMode::InstanceID) {
        std::stable_sort(found.begin(), found.end(), [](const Ref<T>& a, const Ref<T>& b) {
            return a.GetObject()->GetInstanceID() < b.GetObject()->GetInstanceID();
        });
    }
    return found;
}
