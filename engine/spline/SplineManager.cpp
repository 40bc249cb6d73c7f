/*
 * Finds or makes one shared scene object and keeps a reference to it in a function-local static.
 * Instance() searches the scenes only when that reference is empty or dying, and GetOrCreate()
 * builds on it, storing a new object in the same cache. Clear() empties the object's direct
 * children.
 */
#include "engine/spline/SplineManager.h"

#include <vector>

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Splines {

namespace {
Ref<SplineManager>& Cached() {
    static Ref<SplineManager> cached;
    return cached;
}
}  // namespace

SplineManager::SplineManager() {
    SetFrameSteps(FrameSteps::None);
}

void SplineManager::Reflect(TypeBuilder<SplineManager>& type) {
    type.Base<Behaviour>();
}

Ref<SplineManager> SplineManager::Instance() {
    Ref<SplineManager>& cached = Cached();
    // A search that finds nothing leaves the cache empty, so the next call searches again.
    if (!cached || cached->IsDying()) cached = FindObjectOfType<SplineManager>(false);
    return cached;
}

Ref<SplineManager> SplineManager::GetOrCreate() {
    if (const Ref<SplineManager> existing = Instance()) return existing;
    const Ref<GameObject> object = GameObject::Create(ObjectName);
    Cached() = object->AddComponent<SplineManager>();
    return Cached();
}

void SplineManager::Clear() {
    const Transform* own = transform().Get();
    if (own == nullptr) return;
    // Gathered before any is destroyed, so the index loop cannot be upset by a changing child
    // list.
    std::vector<Ref<GameObject>> children;
    for (int i = 0; i < own->childCount(); ++i) children.push_back(own->GetChild(i)->gameObject());
    for (const Ref<GameObject>& child : children) Object::Destroy(child);
}

}  // namespace Splines
