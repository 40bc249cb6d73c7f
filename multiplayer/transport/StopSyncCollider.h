#pragma once
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

class GameObject;
namespace Physics {
class Collider;
}

namespace Orvex::MP {

// A named volume of the session that stops the synchronisation of the objects inside it.
struct StopSyncCollider {
    std::string name;
    Ref<Physics::Collider> collider;
    bool addedByServer = false;
    std::vector<Ref<GameObject>> gameObjectList;  // the networked objects now inside
};

}  // namespace Orvex::MP
