#pragma once
#include "engine/scene/Ref.h"

#include <string>
#include <string_view>

class GameObject;

namespace Orvex::MP {

// Scene objects by their hierarchy path: the names from the root down joined by "/", without a
// leading "/". Main thread.
struct ScenePath {
    // The object's path, its own name included; "" for none.
    static std::string Of(const GameObject* object);
    // The first loaded object (inactive ones included, in load order) whose path is `text`, else the
    // first whose name is `text`; empty when none is, and for the empty text.
    static Ref<GameObject> FindByPathOrName(std::string_view text);
};

}  // namespace Orvex::MP
