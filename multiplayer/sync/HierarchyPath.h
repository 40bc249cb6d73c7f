#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <type_traits>
#include <vector>

namespace Orvex::MP {

// An object's place in the hierarchy: the names from the root down to its parent, or down to the
// object itself with `includeSelf`, joined by "/" with no leading or trailing "/". Names are not
// escaped. A root gives its own name with `includeSelf` and "" without.
std::string GetHierarchyPath(const GameObject& object, bool includeSelf);
// The same path written over `out`, which keeps its capacity: a reused text allocates only when a
// path is longer than any before.
void WriteHierarchyPath(std::string& out, const GameObject& object, bool includeSelf);

// The scene object a found object stands for: itself, or the object carrying the component.
inline const GameObject& SceneObjectOf(const GameObject& object) {
    return object;
}
inline const GameObject& SceneObjectOf(const Component& component) {
    return *component.gameObject();
}

// `found` ordered by the hierarchy path with itself of each one's scene object. The order is
// ordinal (by code point, so every machine agrees) and stable: equal paths keep their order, and an
// object comes after its ancestors, since a text sorts before its extensions. Each path is computed
// once, into texts kept between calls (main thread), so a steady scene allocates no paths.
template <class T>
std::vector<Ref<T>> SortByHierarchyPath(std::vector<Ref<T>> found) {
    thread_local std::vector<std::string> paths;
    thread_local std::vector<std::size_t> order;
    if (paths.size() < found.size()) paths.resize(found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        WriteHierarchyPath(paths[i], SceneObjectOf(*found[i]), true);
    order.resize(found.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [](std::size_t a, std::size_t b) { return paths[a] < paths[b]; });
    std::vector<Ref<T>> sorted;
    sorted.reserve(found.size());
    for (std::size_t index : order) sorted.push_back(found[index]);
    return sorted;
}

// Every T of the loaded scenes (inactive ones too when asked), in hierarchy-path order.
template <class T>
std::vector<Ref<T>> FindObjectsOfTypeHierarchySorted(bool includeInactive) {
    return SortByHierarchyPath(FindObjectsOfType<T>(includeInactive));
}

// Every scene object of the loaded scenes (inactive ones too when asked) in the order of
// FindObjectsOfTypeHierarchySorted<Transform>, into `objects`, and beside each its path with itself,
// into `paths`. Both buffers are reused: a scene that did not grow allocates no paths.
void SortSceneObjectsByHierarchyPath(bool includeInactive, std::vector<Ref<GameObject>>& objects,
                                     std::vector<std::string>& paths);

// The same over the engine's search with these modes; equal paths keep that search's order. The
// scene pass asks for inactive objects included and ascending instance ids.
template <class T>
std::vector<Ref<T>> FindObjectsByTypeHierarchySorted(FindObjectsInactive inactive, FindObjectsSortMode sort) {
    return SortByHierarchyPath(FindObjectsByType<T>(inactive, sort));
}

}  // namespace Orvex::MP
