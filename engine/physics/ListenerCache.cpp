/*
 * Answers which behaviours of an object may hear physics callbacks, and scans the components again
 * only when their count or the last one differs from the previous call.
 */
#include "engine/physics/ListenerCache.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace Physics {

const ListenerCache::List& ListenerCache::Get(const GameObject& object) {
    const std::size_t components = object.ComponentCount();
    const Ref<Component> newest = components > 0 ? object.GetComponentAt(components - 1) : Ref<Component>();
    // A null list means no scan has run yet. An object without listeners still gets a non-null,
    // empty list.
    if (list && components == count && newest == last) return list;
    // Callers may still be looping over the earlier snapshot, so a new vector replaces it and the
    // old one is left unchanged.
    auto fresh = std::make_shared<std::vector<Ref<Behaviour>>>();
    for (std::size_t i = 0; i < components; ++i) {
        Component* c = object.GetComponentAt(i).Get();
        auto* behaviour = dynamic_cast<Behaviour*>(c);
        // The physics components send these callbacks; they never listen to them.
        if (behaviour == nullptr || dynamic_cast<Collider*>(c) != nullptr ||
            dynamic_cast<Rigidbody*>(c) != nullptr || dynamic_cast<Joint*>(c) != nullptr)
            continue;
        fresh->emplace_back(behaviour);
    }
    list = std::move(fresh);
    count = components;
    last = newest;
    return list;
}

}  // namespace Physics
