#pragma once
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneInternals.h"

// Lookups over every loaded scene (the keep-alive scene last), in load order: roots in order, each
// depth-first in child order, components in order. Without includeInactive only objects active in
// the hierarchy count (a disabled behaviour on an active object is found).
namespace FindDetail {
template <class F>
bool Visit(GameObject& g, bool includeInactive, F&& visit) {
    if (!includeInactive && !g.activeInHierarchy()) return true;
    if (!visit(g)) return false;
    for (Transform* child : SceneInternals::ChildrenOf(*g.TransformPtr()))
        if (!Visit(*child->Owner(), includeInactive, visit)) return false;
    return true;
}
template <class F>
void VisitAll(bool includeInactive, F&& visit) {
    for (auto* scene : SceneInternals::LoadedScenes(true)) {
        const std::vector<GameObject*> roots = scene->roots;
        for (GameObject* root : roots)
            if (!Visit(*root, includeInactive, visit)) return;
    }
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
