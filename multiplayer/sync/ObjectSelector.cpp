/*
 * Decides whether scene objects match a selector's rule, and registers the rule's fields for
 * reflection. Picks tests a candidate and PicksChild tests a child against the separate children_
 * fields; both run the one comparison their pairing names and then apply the not-flag. Names and
 * paths are matched against pattern lists by AnyPatternMatches, components by HasComponentNamed,
 * and tags and layers by equality. The config setter keeps the selector's specs connected to those
 * of its configuration.
 */
#include "multiplayer/sync/ObjectSelector.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/SqlLike.h"

namespace Orvex::MP {

void ObjectSelector::Reflect(TypeBuilder<ObjectSelector>& type) {
    type.Base<Behaviour>()
        .Field("description", &ObjectSelector::description)
        .Field("active", &ObjectSelector::active)
        .Field("pairing", &ObjectSelector::pairing)
        .Field("notPairing", &ObjectSelector::notPairing)
        .Field("selectorName", &ObjectSelector::selectorName)
        .Field("selectorHierarchy", &ObjectSelector::selectorHierarchy)
        .Field("selectorComponent", &ObjectSelector::selectorComponent)
        .Field("selectorTag", &ObjectSelector::selectorTag)
        .Field("selectorLayer", &ObjectSelector::selectorLayer)
        .Field("selectorGameObject", &ObjectSelector::selectorGameObject)
        .Field("includeOrExclude", &ObjectSelector::includeOrExclude)
        .Field("selfOrHierarchy", &ObjectSelector::selfOrHierarchy)
        .Field("children_pairing", &ObjectSelector::children_pairing)
        .Field("children_notPairing", &ObjectSelector::children_notPairing)
        .Field("children_selectorName", &ObjectSelector::children_selectorName)
        .Field("children_selectorHierarchy", &ObjectSelector::children_selectorHierarchy)
        .Field("children_selectorComponent", &ObjectSelector::children_selectorComponent)
        .Field("children_selectorTag", &ObjectSelector::children_selectorTag)
        .Field("children_selectorLayer", &ObjectSelector::children_selectorLayer)
        .Field("overwriteAlways", &ObjectSelector::overwriteAlways)
        .Property(
            "config", [](ObjectSelector& s) { return s.config(); },
            [](ObjectSelector& s, const Ref<NetworkObjectConfig>& value) { s.config(value); })
        .Property(
            "specs", [](ObjectSelector& s) { return s.specs; },
            [](ObjectSelector& s, const std::shared_ptr<NetworkObjectSpecs>& value) {
                // The specs pointer is const, so a new value is copied into the existing object
                // and holders of that pointer see the new settings. Null leaves the settings
                // alone, and assigning the selector's own specs does nothing.
                if (value && value != s.specs) s.specs->CopySettingsFrom(*value);
            });
}

void ObjectSelector::config(Ref<NetworkObjectConfig> value) {
    if (_config.Get() != value.Get()) _config = value;
    NetworkObjectConfig* current = _config.Get();
    // This runs even when the same configuration is set again, so its present specs are passed on
    // each time.
    specs->connectedSpecs(current != nullptr ? current->specs : nullptr);
}

// The pieces are views into the caller's text, which must outlive them. Separators are found left
// to right without overlap: "a;;;;b" gives "a" and ";b". An empty list gives one empty piece, not
// zero pieces.
std::vector<std::string_view> SplitPatternList(std::string_view list) {
    static constexpr std::string_view separator = ";;;";
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = list.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.push_back(list.substr(start, at - start));
        start = at + separator.size();
    }
    // After a trailing separator, start equals the list's size, which substr accepts, returning
    // the last empty piece.
    pieces.push_back(list.substr(start));
    return pieces;
}

bool AnyPatternMatches(std::string_view list, std::string_view text) {
    // The pieces of SplitPatternList, walked in place: a match allocates nothing.
    // One matcher per place in the list, so that each keeps its pattern from one text to the next.
    static constexpr std::string_view separator = ";;;";
    // The matchers belong to the thread, not to a list, so different lists share the same places.
    // The vector grows to the highest number of pieces reached and does not shrink.
    thread_local std::vector<SqlLike> matchers;
    for (std::size_t start = 0, piece = 0;; ++piece) {
        const std::size_t at = list.find(separator, start);
        // The last piece has no separator after it and ends with the list: "ab;;;c" is walked as 0
        // to 2, then 5 to 6.
        const std::size_t end = at == std::string_view::npos ? list.size() : at;
        if (piece == matchers.size()) matchers.emplace_back();
        if (matchers[piece].Match(list.substr(start, end - start), text)) return true;
        // Tested after the match, so that the last piece is also compared before giving up.
        if (at == std::string_view::npos) return false;
        start = at + separator.size();
    }
}

bool HasComponentNamed(const GameObject& object, std::string_view typeName) {
    // With no type name nothing matches, so a selector whose not-flag is set then picks every
    // object.
    if (typeName.empty()) return false;
    const TypeRegistry& registry = TypeRegistry::Global();
    for (std::size_t index = 0; index < object.ComponentCount(); ++index) {
        const Ref<Component> component = object.GetComponentAt(index);
        const Component* live = component.Get();
        if (live == nullptr || !live->IsAlive()) continue;
        const TypeInfo* type = registry.TypeOf(*live);
        // Either the short or the full name will do, but it must be equal as a whole; patterns do
        // not apply. A component whose type is not registered is passed over.
        if (type != nullptr && (type->Name() == typeName || type->FullName() == typeName)) return true;
    }
    return false;
}

bool ObjectSelector::Picks(const GameObject& candidate) const {
    bool match = false;
    switch (pairing) {
        case Pairing::Name:
            match = AnyPatternMatches(selectorName, candidate.name());
            break;
        case Pairing::Hierarchy:
            match = AnyPatternMatches(selectorHierarchy, GetHierarchyPath(candidate, true));
            break;
        case Pairing::ComponentName:
            match = HasComponentNamed(candidate, selectorComponent);
            break;
        case Pairing::Tag:
            // The tag is compared whole, so ";;;" has no special meaning here.
            match = candidate.tag() == selectorTag;
            break;
        case Pairing::Layer:
            match = candidate.layer() == selectorLayer;
            break;
        case Pairing::GameObject: {
            const GameObject* target = selectorGameObject.Get();
            // An unset target matches nothing, which the not-flag turns into picking every
            // candidate.
            match = target != nullptr && target->GetInstanceID() == candidate.GetInstanceID();
            break;
        }
    }
    // Comparing two bools with != flips the match exactly when the not-flag is set. A pairing
    // value outside the enumeration leaves match false, so the flag alone decides.
    return match != notPairing;
}

// PairingChildren is numbered differently from Pairing (Name is 1 here and 0 there), so values
// must not be cast from one to the other. There is no comparison by identity for children.
bool ObjectSelector::PicksChild(const GameObject& child) const {
    bool match = false;
    switch (children_pairing) {
        // Together with the not-flag, All picks no child.
        case PairingChildren::All:
            match = true;
            break;
        case PairingChildren::Name:
            match = AnyPatternMatches(children_selectorName, child.name());
            break;
        case PairingChildren::Hierarchy:
            match = AnyPatternMatches(children_selectorHierarchy, GetHierarchyPath(child, true));
            break;
        case PairingChildren::ComponentName:
            match = HasComponentNamed(child, children_selectorComponent);
            break;
        case PairingChildren::Tag:
            match = child.tag() == children_selectorTag;
            break;
        case PairingChildren::Layer:
            match = child.layer() == children_selectorLayer;
            break;
    }
    return match != children_notPairing;
}

}  // namespace Orvex::MP
