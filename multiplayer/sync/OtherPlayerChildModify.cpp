/*
 * Activates, deactivates or removes the objects in another player's copy whose paths, taken
 * relative to that copy, match a list of patterns. Matches flattens the copy's hierarchy and
 * compares the patterns with the relative paths. OtherPlayerGameObjectModify then acts on the
 * finished list, so its changes cannot disturb the walk.
 */
#include "multiplayer/sync/OtherPlayerChildModify.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/OtherPlayerLists.h"
#include "multiplayer/sync/SafeDestroy.h"
#include "multiplayer/sync/SqlLike.h"

#include <string>

namespace Orvex::MP {

namespace {

// The object's path with every occurrence of the copy's path removed and one leading "/" cut.
std::string RelativePath(const GameObject& object, const std::string& copyPath) {
    std::string path = GetHierarchyPath(object, true);
    // An empty copy path would be found at the same position forever and erase nothing, so the
    // loop would never end.
    if (!copyPath.empty()) {
        for (auto at = path.find(copyPath); at != std::string::npos; at = path.find(copyPath, at))
            path.erase(at, copyPath.size());
    }
    // With copy path "/P", the path "/P/Gun" becomes "/Gun" and then "Gun"; the copy itself
    // becomes an empty path.
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    return path;
}

// Lists a parent before its children, and children in index order.
void CollectDepthFirst(const Ref<GameObject>& object, std::vector<Ref<GameObject>>& out) {
    if (!object) return;
    out.push_back(object);
    const Transform& transform = *object->transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        if (const Ref<Transform> child = transform.GetChild(i)) CollectDepthFirst(child->gameObject(), out);
    }
}

}  // namespace

std::vector<Ref<GameObject>> OtherPlayerChildModify::Matches(const Ref<GameObject>& copy,
                                                             std::string_view content) {
    std::vector<Ref<GameObject>> matched;
    if (!copy) return matched;
    const std::vector<std::string> entries = OtherPlayerLists::Split(content);
    if (entries.empty()) return matched;
    std::vector<Ref<GameObject>> hierarchy;
    CollectDepthFirst(copy, hierarchy);
    const std::string copyPath = GetHierarchyPath(*copy, true);
    std::vector<std::string> relative;
    relative.reserve(hierarchy.size());
    // Paths are computed once, before the pattern loop. Index i must mean the same object in both
    // vectors.
    for (const Ref<GameObject>& object : hierarchy) relative.push_back(RelativePath(*object, copyPath));
    SqlLike matcher;
    // Results follow the order of the entries, then the hierarchy's order. An object that matches
    // two entries is listed twice.
    for (const std::string& pattern : entries) {
        for (std::size_t i = 0; i < hierarchy.size(); ++i) {
            if (matcher.Match(pattern, relative[i])) matched.push_back(hierarchy[i]);
        }
    }
    return matched;
}

void OtherPlayerChildModify::OtherPlayerGameObjectModify(const Ref<GameObject>& copy,
                                                         std::string_view content,
                                                         OtherPlayerChildAction action) {
    for (const Ref<GameObject>& object : Matches(copy, content)) {
        if (!object) continue;  // removed by an earlier entry
        switch (action) {
            case OtherPlayerChildAction::Remove:
                SafeDestroy(object);
                break;
            case OtherPlayerChildAction::Passive:
                object->SetActive(false);
                break;
            case OtherPlayerChildAction::Active:
                object->SetActive(true);
                break;
        }
    }
}

}  // namespace Orvex::MP
