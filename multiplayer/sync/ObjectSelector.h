#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "multiplayer/sync/NetworkObjectSpecs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
template <class T>
class TypeBuilder;

namespace Orvex::MP {

class NetworkObject;
class NetworkObjectConfig;

// What a selector compares on a candidate object, and on a child of a matched object.
enum class Pairing : std::int32_t {
    Name = 0,
    Hierarchy = 1,
    ComponentName = 2,
    Tag = 3,
    Layer = 4,
    GameObject = 5
};
enum class PairingChildren : std::int32_t {
    All = 0,
    Name = 1,
    Hierarchy = 2,
    ComponentName = 3,
    Tag = 4,
    Layer = 5
};
enum class IncludeOrExclude : std::int32_t { Include = 0, Exclude = 1 };
enum class SelfOrHierarchy : std::int32_t { Self = 0, Children = 1, ChildrenAndGrandchildren = 2 };

// A scene rule that picks objects by name or path patterns, component, tag, layer or identity and
// gives each a networked object with its synchronisation settings (include), or takes it away (exclude).
// Pattern lists are separated by ";;;", empty pieces kept.
class ObjectSelector : public Behaviour {
public:
    std::string description;
    bool active = true;
    Pairing pairing = Pairing::Name;
    bool notPairing = false;
    std::map<std::int32_t, Ref<NetworkObject>> networkObjectList;
    std::string selectorName;
    std::string selectorHierarchy;
    std::string selectorComponent;
    std::string selectorTag;
    std::int32_t selectorLayer = 0;
    Ref<GameObject> selectorGameObject;
    IncludeOrExclude includeOrExclude = IncludeOrExclude::Include;
    SelfOrHierarchy selfOrHierarchy = SelfOrHierarchy::Self;
    PairingChildren children_pairing = PairingChildren::All;
    bool children_notPairing = false;
    std::string children_selectorName;
    std::string children_selectorHierarchy;
    std::string children_selectorComponent;  // a component type name; empty: none
    std::string children_selectorTag;
    std::int32_t children_selectorLayer = 0;
    bool overwriteAlways = false;
    const std::shared_ptr<NetworkObjectSpecs> specs = std::make_shared<NetworkObjectSpecs>();
    bool specs_AddListener = false;

    // Setting a different configuration connects `specs` to its synchronisation settings; none disconnects.
    Ref<NetworkObjectConfig> config() const { return _config; }
    void config(Ref<NetworkObjectConfig> value);

    // Whether the selector's own comparison picks `candidate` (the not-flag applied).
    bool Picks(const GameObject& candidate) const;
    // Whether the child rule picks `child` (the not-flag applied).
    bool PicksChild(const GameObject& child) const;

    // Scene data: the fields a scene sets, in declaration order; the attached-component list and the
    // listener latch are the session's.
    static void Reflect(TypeBuilder<ObjectSelector>& type);

private:
    Ref<NetworkObjectConfig> _config;
};

// A ";;;"-separated list cut into its patterns, empty pieces kept ("a;;;" gives "a" and "").
std::vector<std::string_view> SplitPatternList(std::string_view list);
// Whether any pattern of the list matches `text`.
bool AnyPatternMatches(std::string_view list, std::string_view text);
// Whether the object carries a component whose registered type name is `typeName`.
bool HasComponentNamed(const GameObject& object, std::string_view typeName);

}  // namespace Orvex::MP
