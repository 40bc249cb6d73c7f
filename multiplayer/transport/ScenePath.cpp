/*
 * Builds an object's path by walking its parents, and finds an object by comparing such paths over
 * the loaded objects.
 */
#include "multiplayer/transport/ScenePath.h"

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <vector>

namespace Orvex::MP {

std::string ScenePath::Of(const GameObject* object) {
    if (!object) return {};
    std::vector<const std::string*> names;
    // Names are gathered leaf first, such as Hand, Arm, Root, and read backwards below to give
    // "Root/Arm/Hand".
    for (Ref<Transform> at = object->transform(); at; at = at->parent()) names.push_back(&at->name());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty()) path += '/';
        path += **name;
    }
    return path;
}

Ref<GameObject> ScenePath::FindByPathOrName(std::string_view text) {
    if (text.empty()) return {};
    Ref<GameObject> byPath;
    Ref<GameObject> byName;
    FindDetail::VisitAll(true, [&](GameObject& object) {
        // The path is only built for objects whose own name ends the text.
        if (!text.ends_with(object.name())) return true;
        // A name match is only remembered; the visit goes on, because a later object may still
        // match by path, which wins.
        if (!byName && object.name() == text) byName = Ref<GameObject>(&object);
        if (Of(&object) == text) {
            byPath = Ref<GameObject>(&object);
            return false;
        }
        return true;
    });
    return byPath ? byPath : byName;
}

}  // namespace Orvex::MP
