#include "engine/scene/internal/SceneInternals.h"

#include "engine/scene/internal/SceneState.h"

// Activation: awake/enable and disable over a tree whose activeInHierarchy changed.

using namespace SceneState;

void SceneInternals::ActivateTree(GameObject& g) {
    for (const Ref<Component>& ref : SnapshotComponents(g)) {
        if (!g.activeInHierarchyFlag) return;
        if (auto* b = dynamic_cast<Behaviour*>(ref.Get())) Activate(*b);
    }
    for (const Ref<GameObject>& child : SnapshotChildren(g)) {
        if (GameObject* c = child.Get(); c != nullptr && c->activeInHierarchyFlag) ActivateTree(*c);
    }
}

void SceneInternals::DeactivateTree(GameObject& g) {
    for (const Ref<Component>& ref : SnapshotComponents(g)) {
        if (g.activeInHierarchyFlag) return;  // reactivated by a disable step
        if (auto* b = dynamic_cast<Behaviour*>(ref.Get())) Disable(*b);
    }
    for (const Ref<GameObject>& child : SnapshotChildren(g)) {
        if (GameObject* c = child.Get(); c != nullptr && !c->activeInHierarchyFlag) DeactivateTree(*c);
    }
}

namespace {
void SetActiveFlags(GameObject& g, bool parentActive) {
    const bool now = g.activeSelf() && parentActive;
    SceneInternals::ActiveFlagOf(g) = now;
    for (Transform* child : SceneInternals::ChildrenOf(*g.TransformPtr()))
        SetActiveFlags(*child->Owner(), now);
}
}  // namespace

void SceneInternals::RefreshActive(GameObject& g) {
    const Transform* parent = g.transformPtr != nullptr ? g.transformPtr->parentPtr : nullptr;
    const bool parentActive = parent == nullptr || parent->Owner()->activeInHierarchyFlag;
    const bool now = g.activeSelfFlag && parentActive;
    if (now == g.activeInHierarchyFlag) return;
    SetActiveFlags(g, parentActive);
    if (now) {
        ActivateTree(g);
    } else {
        DeactivateTree(g);
    }
}
