#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/transport/NetValue.h"

#include <string_view>

class Component;
class GameObject;

namespace Orvex::MP {

// One change that a peer asks for on a component of a networked object, as the object's change-veto
// hook sees it before anything is applied. Valid for the length of the hook's call.
struct InspectorChange {
    Ref<GameObject> object;
    Ref<Component> component;         // the rigid body or the spline follower
    std::string_view member;          // the member's registered name
    const NetValue* value = nullptr;  // the received value; null when there is none (a spline cleared)
    Ref<Component> reference;         // a spline set by name or path: the spline component found
};

}  // namespace Orvex::MP
