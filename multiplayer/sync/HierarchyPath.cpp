#include "multiplayer/sync/HierarchyPath.h"

#include "engine/scene/Transform.h"

namespace Orvex::MP {

std::string GetHierarchyPath(const GameObject& object, bool includeSelf) {
    std::vector<const std::string*> names;
    if (includeSelf) names.push_back(&object.name());
    for (Ref<Transform> up = object.transform()->parent(); up; up = up->parent())
        names.push_back(&up->gameObject()->name());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty() || name != names.rbegin()) path += '/';
        path += **name;
    }
    return path;
}

}  // namespace Orvex::MP
