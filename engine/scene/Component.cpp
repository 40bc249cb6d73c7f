/*
 * Forwards name, tag and transform requests to the owning game object, so components of one object
 * share them. Without an owner, reads give an empty or default result and writes do nothing.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"

namespace {
// name() returns a reference, so the empty string has to outlive the call; a static one does.
const std::string& NoName() {
    static const std::string none;
    return none;
}
}  // namespace

Ref<GameObject> Component::gameObject() const {
    return Ref<GameObject>(owner);
}
Ref<Transform> Component::transform() const {
    return owner != nullptr ? owner->transform() : Ref<Transform>();
}
const std::string& Component::name() const {
    return owner != nullptr ? owner->name() : NoName();
}
void Component::SetName(std::string newName) {
    if (owner != nullptr) owner->SetName(std::move(newName));
}
const std::string& Component::tag() const {
    return owner != nullptr ? owner->tag() : Tags::NameOf(0);
}
void Component::SetTag(std::string_view newTag) {
    if (owner != nullptr) owner->SetTag(newTag);
}
bool Component::CompareTag(std::string_view other) const {
    return owner != nullptr && owner->CompareTag(other);
}
