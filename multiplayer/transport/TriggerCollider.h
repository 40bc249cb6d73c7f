#pragma once
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

class GameObject;
namespace Physics {
class Collider;
}

namespace Orvex::MP {

// A named volume of the session that reports networked objects entering and leaving it.
struct TriggerCollider {
    std::string name;
    Ref<Physics::Collider> collider;
    bool addedByServer = false;
    std::vector<Ref<GameObject>> gameObjectList;  // the networked objects now inside
};

}  // namespace Orvex::MP
