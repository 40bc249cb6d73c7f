#include "multiplayer/sync/HierarchyPath.h"

#include "engine/scene/Transform.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace Orvex::MP {

void WriteHierarchyPath(std::string& out, const GameObject& object, bool includeSelf) {
    // Two walks up the hierarchy: the first measures, the second writes the names from the end, so
    // the text is sized once.
    std::size_t names = includeSelf ? 1 : 0;
    std::size_t length = includeSelf ? object.name().size() : 0;
    for (Ref<Transform> up = object.TransformPtr()->parent(); up; up = up->parent()) {
        ++names;
        length += up->gameObject()->name().size();
    }
    out.resize(names == 0 ? 0 : length + names - 1);
    std::size_t end = out.size();
    const auto put = [&out, &end](const std::string& name) {
        end -= name.size();
        std::memcpy(out.data() + end, name.data(), name.size());
        if (end > 0) out[--end] = '/';
    };
    if (includeSelf) put(object.name());
    for (Ref<Transform> up = object.TransformPtr()->parent(); up; up = up->parent())
        put(up->gameObject()->name());
}

std::string GetHierarchyPath(const GameObject& object, bool includeSelf) {
    std::string path;
    WriteHierarchyPath(path, object, includeSelf);
    return path;
}

void SortSceneObjectsByHierarchyPath(bool includeInactive, std::vector<Ref<GameObject>>& objects,
                                     std::vector<std::string>& paths) {
    // Scratch kept between calls (main thread): the objects in load order and their paths.
    thread_local std::vector<GameObject*> found;
    thread_local std::vector<std::string> foundPaths;
    thread_local std::vector<std::size_t> order;
    found.clear();
    // Once per live Transform, as the engine's search for Transforms would list them.
    FindDetail::VisitAll(includeInactive, [](GameObject& object) {
        for (std::size_t index = 0; index < object.ComponentCount(); ++index) {
            const Ref<Component> component = object.GetComponentAt(index);
            const Component* live = component.Get();
            if (live != nullptr && live->IsAlive() && dynamic_cast<const Transform*>(live) != nullptr)
                found.push_back(&object);
        }
        return true;
    });
    const std::size_t count = found.size();
    if (foundPaths.size() < count) foundPaths.resize(count);
    for (std::size_t i = 0; i < count; ++i) WriteHierarchyPath(foundPaths[i], *found[i], true);
    order.resize(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [](std::size_t a, std::size_t b) { return foundPaths[a] < foundPaths[b]; });
    objects.clear();
    objects.reserve(count);
    paths.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        objects.emplace_back(found[order[i]]);
        paths[i].swap(foundPaths[order[i]]);  // the texts trade places, so both keep their capacity
    }
}

}  // namespace Orvex::MP
