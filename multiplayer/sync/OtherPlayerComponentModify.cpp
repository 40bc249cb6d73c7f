/*
 * Carries out a component list on another player's copy. Apply splits the text into entries,
 * TypesOf turns each entry's type into registered component types, and for each of those either
 * the whole hierarchy is walked or one target object is found before Act or AddComponentOf does
 * the work. Failures stay local: a std::exception ends the work for one type of one entry, is
 * logged, and the next type goes on.
 */
#include "multiplayer/sync/OtherPlayerComponentModify.h"

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/OtherPlayerLists.h"
#include "multiplayer/sync/SafeDestroy.h"
#include "multiplayer/sync/SqlLike.h"

#include <exception>
#include <set>

namespace Orvex::MP {

namespace {

constexpr const char* ComponentRuleTag = "MultiPlayer";

// The test goes through IsA, so a component of a derived type counts too; a component whose type
// is not registered has no info and never matches.
bool IsOfType(const Component& component, const TypeInfo& type) {
    const TypeInfo* info = TypeRegistry::Global().TypeOf(component);
    return info != nullptr && info->IsA(type);
}

// Whether the object carries a component whose registered type is named (fully or by class) so.
bool CarriesClass(const GameObject& object, const std::vector<std::string>& classes) {
    if (classes.empty()) return false;
    for (const Ref<Component>& component : object.GetComponents<Component>()) {
        const Component* c = component.Get();
        const TypeInfo* info = c != nullptr ? TypeRegistry::Global().TypeOf(*c) : nullptr;
        if (info == nullptr) continue;
        for (const std::string& name : classes) {
            // Names are compared exactly, unlike in IsOfType: excluding a base class does not
            // spare an object that carries only a class derived from it.
            if (info->FullName() == name || info->Name() == name) return true;
        }
    }
    return false;
}

// Adds a parent before its children. The caller gets a finished list, so it can act on the objects
// without walking a hierarchy at the same time.
void CollectObjects(const Ref<GameObject>& object, std::vector<Ref<GameObject>>& out) {
    if (!object) return;
    out.push_back(object);
    const Transform& transform = *object->transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        if (const Ref<Transform> child = transform.GetChild(i)) CollectObjects(child->gameObject(), out);
    }
}

void Act(const Ref<Component>& component, OtherPlayerComponentAction action) {
    switch (action) {
        case OtherPlayerComponentAction::Remove:
            SafeDestroy(component);
            break;
        case OtherPlayerComponentAction::Disable:
            OtherPlayerComponentModify::SetEnabledTo(component, false);
            break;
        case OtherPlayerComponentAction::Enable:
            OtherPlayerComponentModify::SetEnabledTo(component, true);
            break;
        // Apply handles Add before it gets here, because adding needs a type and a target object,
        // not an existing component.
        case OtherPlayerComponentAction::Add:
            break;
    }
}

void AddComponentOf(GameObject& target, const TypeInfo& type) {
    static std::set<std::string> refused;  // main thread: one error per type
    // The Network origin is what limits the lookup below to creatable types, so the second lookup
    // of an already resolved type is not redundant.
    JsonReadContext context(InputOrigin::Network);
    const TypeInfo* creatable = TypeRegistry::Global().FindCreatable(type.FullName(), context);
    if (creatable == nullptr || !creatable->IsComponent()) {
        // insert reports true only for a name not yet in the set, so a rule that is applied again
        // and again logs its refusal once.
        if (refused.insert(type.FullName()).second)
            Log::Error(ComponentRuleTag, "{0} cannot be added from another player's description; skipped",
                       type.FullName());
        return;
    }
    (void)creatable->AddComponent(target);
}

}  // namespace

std::vector<const TypeInfo*> OtherPlayerComponentModify::TypesOf(const std::string& type) {
    std::vector<const TypeInfo*> types;
    const TypeRegistry& registry = TypeRegistry::Global();
    // Only "%" and "?" make a name a pattern. A name with just a "[" set goes through the exact
    // lookup, while a set beside a "%" is read by the matcher.
    if (type.find_first_of("%?") == std::string::npos) {
        if (const TypeInfo* found = registry.Find(type); found != nullptr && found->IsComponent())
            types.push_back(found);
        return types;
    }
    SqlLike matcher;
    for (const TypeInfo* candidate : registry.Types()) {
        if (candidate != nullptr && candidate->IsComponent() && matcher.Match(type, candidate->FullName()))
            types.push_back(candidate);
    }
    return types;
}

void OtherPlayerComponentModify::SetEnabledTo(const Ref<Component>& target, bool isEnable) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(target.Get())) behaviour->SetEnabled(isEnable);
}

void OtherPlayerComponentModify::Apply(const Ref<GameObject>& copy, std::string_view content,
                                       OtherPlayerComponentAction action) {
    if (!copy) return;
    using Form = OtherPlayerLists::ComponentEntry::Form;
    for (const std::string& text : OtherPlayerLists::Split(content)) {
        const OtherPlayerLists::ComponentEntry entry = OtherPlayerLists::ParseComponentEntry(text);
        for (const TypeInfo* type : TypesOf(entry.type)) {
            try {
                if (entry.form == Form::Everywhere) {
                    if (action == OtherPlayerComponentAction::Add) continue;
                    std::vector<Ref<GameObject>> objects;
                    CollectObjects(copy, objects);
                    for (const Ref<GameObject>& object : objects) {
                        // An exclusion covers the one object that carries the class, not its
                        // subtree: with "*Light!Lamp", a child without Lamp still has its Light
                        // acted on even if its parent is excluded.
                        if (!object || CarriesClass(*object, entry.excluded)) continue;
                        for (const Ref<Component>& component : object->GetComponents<Component>()) {
                            if (component && IsOfType(*component, *type)) Act(component, action);
                        }
                    }
                    continue;
                }
                Ref<GameObject> target = copy;
                if (entry.form == Form::Path) {
                    // A path that finds no child leaves the target empty, and the entry is then
                    // skipped without a log line.
                    const Ref<Transform> child = copy->transform()->Find(entry.path);
                    target = child ? child->gameObject() : Ref<GameObject>();
                }
                if (!target) continue;
                if (action == OtherPlayerComponentAction::Add) {
                    AddComponentOf(*target, *type);
                    continue;
                }
                // The limit of one component holds per resolved type: a pattern that resolves to
                // two types can act on two components of the same object.
                for (const Ref<Component>& component : target->GetComponents<Component>()) {
                    if (component && IsOfType(*component, *type)) {
                        Act(component, action);
                        break;  // the first component of the type only
                    }
                }
            } catch (const std::exception& error) {
                Log::Error(ComponentRuleTag, "{0} on {1}: {2}; skipped", type->FullName(), copy->name(),
                           error.what());
            }
        }
    }
}

}  // namespace Orvex::MP
