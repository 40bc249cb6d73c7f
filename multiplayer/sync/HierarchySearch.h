#pragma once
#include "engine/scene/Ref.h"

#include <string>

class GameObject;
class Transform;

namespace Orvex::MP {

// The searches the rules for other players' copies use, and the game's lookups of named parts of
// its trucks and trailers. Inactive objects are included; children are taken in child order.
//
// - FindChildren: the first direct child named `name`, not `notEqual`, whose hierarchy path (with
//   its own name) contains `pathContains` and not `pathNotContains` (an empty filter passes).
// - FindGrandChildren: depth first; a child of that name that fails a filter is passed over with
//   everything below it; any other child is searched in turn.
// - The component checks resolve the type by its registered full name; an unknown name is "none".
class HierarchySearch {
public:
    static Ref<Transform> FindChildren(const Ref<Transform>& parent, const std::string& name,
                                       const std::string& pathContains, const std::string& pathNotContains,
                                       const Ref<Transform>& notEqual);
    static Ref<Transform> FindGrandChildren(const Ref<Transform>& parent, const std::string& name,
                                            const std::string& pathContains,
                                            const std::string& pathNotContains,
                                            const Ref<Transform>& notEqual);
    static bool CheckComponentInChildren(const Ref<GameObject>& parentGameObject,
                                         const std::string& componentName);
    static bool CheckComponentInGrandChildren(const Ref<GameObject>& parentGameObject,
                                              const std::string& componentName);
    // Whether the object carries a component of the registered type `fullName` or one derived from it.
    static bool HasComponent(const GameObject& object, const std::string& fullName);
};

}  // namespace Orvex::MP
