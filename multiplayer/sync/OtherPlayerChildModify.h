#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/sync/OtherPlayerChildAction.h"

#include <string_view>
#include <vector>

class GameObject;

namespace Orvex::MP {

// Applies one child list of a rule to another player's copy: each entry is a name pattern matched
// against the relative path of every object of the copy's hierarchy (the copy first, as "", then
// depth first in child order, inactive ones included); the matched objects, one per matching entry,
// are then activated, deactivated or removed in that order.
class OtherPlayerChildModify {
public:
    // The objects the list names, in the order they are acted on.
    static std::vector<Ref<GameObject>> Matches(const Ref<GameObject>& copy, std::string_view content);
    static void OtherPlayerGameObjectModify(const Ref<GameObject>& copy, std::string_view content,
                                            OtherPlayerChildAction action);
};

}  // namespace Orvex::MP
