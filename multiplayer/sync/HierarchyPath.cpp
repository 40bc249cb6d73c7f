#include "multiplayer/sync/HierarchyPath.h"

#include "engine/scene/Transform.h"

#include <cstring>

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

}  // namespace Orvex::MP
