/*
 * Collects a transform's descendants by recursion into a list the caller owns, so one list can
 * gather several trees.
 */
#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/Utils.h"

namespace Orvex {

void Utils::GetChildrenRecursively(std::vector<Ref<Transform>>& list, Ref<Transform> child,
                                   const std::vector<std::string>* ignoreNames) {
    if (!child) return;
    // The starting transform is neither added to the list nor compared with the ignored names.
    for (int i = 0; i < child->childCount(); ++i) {
        Ref<Transform> next = child->GetChild(i);
        if (!next) continue;
        if (ignoreNames != nullptr &&
            std::find(ignoreNames->begin(), ignoreNames->end(), next->name()) != ignoreNames->end())
            continue;
        list.push_back(next);
        GetChildrenRecursively(list, next, ignoreNames);
    }
}

}  // namespace Orvex
