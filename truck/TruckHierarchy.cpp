/*
 * Builds child paths and uses them to switch, destroy, move or search parts of a model's object
 * tree. SetActive and Destroy resolve their path through Object, and the bool results tell whether
 * a child was found. Searching and layer setting walk the tree recursively.
 */
#include "truck/TruckHierarchy.h"

#include "engine/core/Invariant.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Orvex {

std::string TruckHierarchy::LodPath(std::string_view path) {
    // An empty path stays empty instead of becoming ".LOD", so Object still finds nothing for it.
    if (path.empty()) return {};
    return Invariant::Replace(path, "/", ".LOD/") + ".LOD";
}

std::string TruckHierarchy::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    return std::string(a) + "/" + std::string(b);
}

std::string TruckHierarchy::Join(std::string_view a, std::string_view b, std::string_view c) {
    // Joining in pairs drops an empty middle part without a double slash: "Cabin", "" and "R" give
    // "Cabin/R".
    return Join(Join(a, b), c);
}

Ref<GameObject> TruckHierarchy::Object(const Ref<Transform>& root, std::string_view path) {
    // Refusing an empty path keeps SetActive and Destroy from acting when no variant is named.
    if (!root || path.empty()) return {};
    const Ref<Transform> found = root->Find(path);
    return found ? found->gameObject() : Ref<GameObject>();
}

bool TruckHierarchy::SetActive(const Ref<Transform>& root, std::string_view path, bool active) {
    const Ref<GameObject> object = Object(root, path);
    if (!object) return false;
    object->SetActive(active);
    return true;
}

bool TruckHierarchy::Destroy(const Ref<Transform>& root, std::string_view path) {
    const Ref<GameObject> object = Object(root, path);
    if (!object) return false;
    ::Object::DestroyImmediate(object);
    return true;
}

void TruckHierarchy::DeactivateChildren(const Ref<Transform>& parent) {
    if (!parent) return;
    // Only direct children are switched; deeper objects keep their own flags.
    for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
}

bool TruckHierarchy::MoveTo(const Ref<Transform>& root, std::string_view path,
                            const Ref<Transform>& newParent) {
    if (!root || !newParent) return false;
    const Ref<Transform> child = root->Find(path);
    if (!child) return false;
    child->SetParent(newParent, /*worldPositionStays=*/true);
    return true;
}

Ref<Transform> TruckHierarchy::FindDeep(const Ref<Transform>& root, std::string_view name) {
    if (!root) return {};
    for (int i = 0; i < root->childCount(); ++i) {
        const Ref<Transform> child = root->GetChild(i);
        if (child->gameObject()->name() == name) return child;
        // A child's whole subtree is searched before its next sibling, so a deep match under the
        // first child wins over a direct second child.
        if (const Ref<Transform> below = FindDeep(child, name)) return below;
    }
    return {};
}

void TruckHierarchy::SetLayerRecursively(const Ref<Transform>& root, int layer) {
    if (!root) return;
    root->gameObject()->SetLayer(layer);
    for (int i = 0; i < root->childCount(); ++i) SetLayerRecursively(root->GetChild(i), layer);
}

}  // namespace Orvex
