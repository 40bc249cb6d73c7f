#pragma once
// The behaviours of one object that may hear physics callbacks. Internal to engine/physics.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"

class GameObject;

namespace Physics {

// Rebuilt only when the object's components changed: any AddComponent changes the last
// component and any removal the count, so (count, last) tells when to look again. The list is
// handed out as a snapshot, so a listener that adds or removes components mid-callback cannot
// pull it from under the loop that calls it.
class ListenerCache {
public:
    using List = std::shared_ptr<const std::vector<Ref<Behaviour>>>;
    // Behaviours of the object other than the physics components themselves (enabled or not:
    // callers test that at each call).
    const List& Get(const GameObject& object);

private:
    List list;
    std::size_t count = static_cast<std::size_t>(-1);
    Ref<Component> last;
};

}  // namespace Physics
