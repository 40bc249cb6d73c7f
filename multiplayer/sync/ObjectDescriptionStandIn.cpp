/*
 * Builds a small JSON description of a networked component's scene object, or none if that object
 * is gone, with the keys in the order they are assigned.
 */
#include "multiplayer/sync/ObjectDescriptionStandIn.h"

#include "engine/scene/GameObject.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObject.h"

namespace Orvex::MP {

// The least description the registration needs: identity, place and active flag.
std::optional<OrderedJson> BuildObjectDescription(const NetworkObject& component, bool newForm) {
    const Ref<GameObject> object = component.gameObject();
    const GameObject* live = object.Get();
    if (live == nullptr) return std::nullopt;
    OrderedJson description = OrderedJson::object();
    description["name"] = live->name();
    description["hierarchyPath"] = GetHierarchyPath(*live, false);
    description["activeSelf"] = live->activeSelf();
    // The change form therefore has three keys and the new form four, with the source last.
    if (newForm) description["source"] = component.source;
    return description;
}

}  // namespace Orvex::MP
