#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/sync/OtherPlayerComponentAction.h"

#include <string>
#include <string_view>
#include <vector>

class Component;
class GameObject;
class TypeInfo;

namespace Orvex::MP {

// Applies one component list of a rule to another player's copy (the list forms are
// OtherPlayerLists'). Types are looked up in the registry by full name; a type with "%" or "?" is a
// pattern over the registry's component types in registration order.
//
// - "*Type": Enable, Disable and Remove act on every component of the type in the copy's hierarchy,
//   inactive objects included, except on objects carrying an excluded class; Add does nothing.
// - "Type" and "path:Type": the copy or the child at that relative path; Add adds a component, the
//   others act on the object's first component of the type.
// - The lists come from another player's description, so Add takes only types the registry marks
//   creatable from the network; any other is skipped with one logged error per type. A type that
//   does not resolve is skipped; nothing throws.
class OtherPlayerComponentModify {
public:
    static void Apply(const Ref<GameObject>& copy, std::string_view content,
                      OtherPlayerComponentAction action);
    // The registered component types an entry's type names, in registration order for a pattern.
    static std::vector<const TypeInfo*> TypesOf(const std::string& type);
    // Sets `enabled` of a component that has one (a behaviour); anything else is left alone.
    static void SetEnabledTo(const Ref<Component>& target, bool isEnable);
};

}  // namespace Orvex::MP
