/*
 * Walks the children of a Transform by index to find a named part or to tell whether a component
 * of a registered type is present. The two name searches compare names first and then filter
 * candidates by hierarchy path. The component checks look the type name up in the global
 * TypeRegistry once, then test object after object against the resolved type. Nothing is kept
 * between calls, and an empty start or an unregistered type name ends a search at once with an
 * empty reference or false.
 */
#include "multiplayer/sync/HierarchySearch.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/HierarchyPath.h"

namespace Orvex::MP {

namespace {

// The filters are plain, case-sensitive substring tests on the whole path, so an ancestor's name
// can decide the result. For "Truck/Body/Door", a `pathContains` of "Body/" passes, while a
// `pathNotContains` of "Truck" rejects every part below that root.
bool PassesPathFilters(const Transform& child, const std::string& pathContains,
                       const std::string& pathNotContains) {
    // Building the path walks up to the root and allocates a text, so it is skipped when neither
    // filter needs it.
    if (pathContains.empty() && pathNotContains.empty()) return true;
    const Ref<GameObject> object = child.gameObject();
    // Without an object the path is empty, which fails a set `pathContains` but passes a set
    // `pathNotContains`.
    const std::string path = object ? GetHierarchyPath(*object, true) : std::string();
    if (!pathContains.empty() && path.find(pathContains) == std::string::npos) return false;
    if (!pathNotContains.empty() && path.find(pathNotContains) != std::string::npos) return false;
    return true;
}

// A Transform without an object counts as having an empty name, so it matches a search for "".
std::string TransformName(const Transform& transform) {
    const Ref<GameObject> object = transform.gameObject();
    return object ? object->name() : std::string();
}

// Derived types count, through IsA. A component whose own type is not registered is skipped, even
// if a base of it is registered.
bool HasComponentOf(const GameObject& object, const TypeInfo& type) {
    const TypeRegistry& registry = TypeRegistry::Global();
    for (const Ref<Component>& component : object.GetComponents<Component>()) {
        const Component* c = component.Get();
        if (c == nullptr) continue;
        const TypeInfo* info = registry.TypeOf(*c);
        if (info != nullptr && info->IsA(type)) return true;
    }
    return false;
}

// Depth first: each child, then what lies below it, before its next sibling.
bool AnyBelowHas(const Transform& parent, const TypeInfo& type) {
    for (int i = 0; i < parent.childCount(); ++i) {
        const Ref<Transform> child = parent.GetChild(i);
        const Transform* c = child.Get();
        if (c == nullptr) continue;
        if (const Ref<GameObject> object = c->gameObject(); object && HasComponentOf(*object, type))
            return true;
        if (AnyBelowHas(*c, type)) return true;
    }
    return false;
}

}  // namespace

Ref<Transform> HierarchySearch::FindChildren(const Ref<Transform>& parent, const std::string& name,
                                             const std::string& pathContains,
                                             const std::string& pathNotContains,
                                             const Ref<Transform>& notEqual) {
    const Transform* p = parent.Get();
    if (p == nullptr) return {};
    for (int i = 0; i < p->childCount(); ++i) {
        const Ref<Transform> child = p->GetChild(i);
        const Transform* c = child.Get();
        // The cheap tests come first, so a path is built only for a child that already has the
        // right name.
        if (c == nullptr || child == notEqual || TransformName(*c) != name) continue;
        // A namesake that fails the filters does not end the search; its later siblings still get
        // their turn.
        if (PassesPathFilters(*c, pathContains, pathNotContains)) return child;
    }
    return {};
}

// Direct children are tested too, not only deeper ones. With children A (holding X) and X, a
// search for "X" returns the one under A, because A's subtree is finished before its sibling is
// looked at.
Ref<Transform> HierarchySearch::FindGrandChildren(const Ref<Transform>& parent, const std::string& name,
                                                  const std::string& pathContains,
                                                  const std::string& pathNotContains,
                                                  const Ref<Transform>& notEqual) {
    const Transform* p = parent.Get();
    if (p == nullptr) return {};
    for (int i = 0; i < p->childCount(); ++i) {
        const Ref<Transform> child = p->GetChild(i);
        const Transform* c = child.Get();
        if (c == nullptr) continue;
        // `notEqual` is excluded only as a result: it falls through to the recursion, so its
        // descendants can still be found.
        if (child != notEqual && TransformName(*c) == name) {
            // A candidate: taken when it passes the filters, else it and its subtree are passed over.
            if (PassesPathFilters(*c, pathContains, pathNotContains)) return child;
            continue;
        }
        const Ref<Transform> found = FindGrandChildren(child, name, pathContains, pathNotContains, notEqual);
        if (const Transform* f = found.Get();
            f != nullptr && PassesPathFilters(*f, pathContains, pathNotContains))
            return found;
    }
    return {};
}

// Looks exactly one level down; the parent's own components are not considered.
bool HierarchySearch::CheckComponentInChildren(const Ref<GameObject>& parentGameObject,
                                               const std::string& componentName) {
    const GameObject* parent = parentGameObject.Get();
    const TypeInfo* type = TypeRegistry::Global().Find(componentName);
    if (parent == nullptr || type == nullptr) return false;
    const Transform& transform = *parent->transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        const Ref<Transform> child = transform.GetChild(i);
        const Transform* c = child.Get();
        if (c == nullptr) continue;
        if (const Ref<GameObject> object = c->gameObject(); object && HasComponentOf(*object, *type))
            return true;
    }
    return false;
}

// Covers every depth below the parent, direct children included, but again not the parent itself.
bool HierarchySearch::CheckComponentInGrandChildren(const Ref<GameObject>& parentGameObject,
                                                    const std::string& componentName) {
    const GameObject* parent = parentGameObject.Get();
    const TypeInfo* type = TypeRegistry::Global().Find(componentName);
    if (parent == nullptr || type == nullptr) return false;
    return AnyBelowHas(*parent->transform(), *type);
}

bool HierarchySearch::HasComponent(const GameObject& object, const std::string& fullName) {
    const TypeInfo* type = TypeRegistry::Global().Find(fullName);
    return type != nullptr && HasComponentOf(object, *type);
}

}  // namespace Orvex::MP
