/*
 * Looks up data of a Collision for the callback that receives it, answering a missing object or a
 * bad index with an empty value instead of failing.
 */
#include "engine/physics/Collision.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Physics {

Ref<Transform> Collision::transform() const {
    GameObject* object = gameObject.Get();
    return object != nullptr ? object->transform() : Ref<Transform>();
}

ContactPoint Collision::GetContact(int index) const {
    if (index >= 0 && index < contactCount()) return contacts[std::size_t(index)];
    Log::Error("Physics", "Collision.GetContact: index " + std::to_string(index) + " out of range");
    return {};
}

}  // namespace Physics
