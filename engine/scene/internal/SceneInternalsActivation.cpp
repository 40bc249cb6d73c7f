#include "engine/scene/internal/SceneInternals.h"

#include "engine/scene/internal/SceneState.h"

// Activation: awake/enable and disable over a tree whose activeInHierarchy changed.
//
// A walk visits the components and children as they were when it reached the object (a step may
// add, remove or reparent them). Components before the first one with a step to run are read from
// the live list, as nothing can change it until a step runs; the rest are snapshotted then.

using namespace SceneState;

namespace {
// True unless activating the component is sure to run nothing (no step, no change).
bool ActivationMayRun(Component* c) {
    const Behaviour* b = SceneInternals::AsBehaviour(c);
    if (b == nullptr) return false;
    return !SceneInternals::ActivationSettled(*b);
}
bool DeactivationMayRun(Component* c) {
    const Behaviour* b = SceneInternals::AsBehaviour(c);
    return b != nullptr && b->isActiveAndEnabled();
}

// Runs `step` on the behaviours of g from the first one `mayRun` picks, over a snapshot of them,
// while g's activeInHierarchy is still `active`. False when it no longer is (the walk ends).
template <class MayRun, class Step>
bool WalkComponents(GameObject& g, bool active, MayRun mayRun, Step step) {
    auto& list = SceneInternals::ComponentsOf(g);
    if (list.empty()) return true;
    if (SceneInternals::ActiveFlagOf(g) != active) return false;
    std::size_t first = 0;
    while (first < list.size() && !mayRun(list[first].get())) ++first;
    if (first == list.size()) return true;
    if (first + 1 == list.size()) {
        // The last component: a snapshot of one would hold just it.
        step(*SceneInternals::AsBehaviour(list[first].get()));
        return true;
    }
    SnapshotFrame<Component> frame(componentSnapshots);
    for (std::size_t i = first; i < list.size(); ++i) componentSnapshots.emplace_back(list[i].get());
    const std::size_t end = componentSnapshots.size();
    for (std::size_t k = frame.Begin(); k < end; ++k) {
        if (SceneInternals::ActiveFlagOf(g) != active) return false;
        if (Behaviour* b = SceneInternals::AsBehaviour(componentSnapshots[k].Get())) step(*b);
    }
    return true;
}

// Walks the children of g (as they are now) whose activeInHierarchy is `active`.
template <class Walk>
void WalkChildren(GameObject& g, bool active, Walk walk) {
    const auto& children = SceneInternals::ChildrenOf(*g.TransformPtr());
    if (children.empty()) return;
    SnapshotFrame<GameObject> frame(childSnapshots);
    for (Transform* child : children) childSnapshots.emplace_back(child->Owner());
    const std::size_t end = childSnapshots.size();
    for (std::size_t k = frame.Begin(); k < end; ++k) {
        if (GameObject* c = childSnapshots[k].Get();
            c != nullptr && SceneInternals::ActiveFlagOf(*c) == active)
            walk(*c);
    }
}
}  // namespace

bool SceneInternals::ActivationSettled(const Behaviour& b) {
    // Activate returns at once for these (Activate and Enable below).
    return b.lifecyclePending || b.dying || (b.awake && (b.running || !b.enabledSelf));
}

void SceneInternals::ActivateTree(GameObject& g) {
    if (!WalkComponents(g, true, ActivationMayRun, [](Behaviour& b) { Activate(b); })) return;
    WalkChildren(g, true, [](GameObject& c) { ActivateTree(c); });
}

void SceneInternals::DeactivateTree(GameObject& g) {
    // A disable step may reactivate the object: the walk then stops.
    if (!WalkComponents(g, false, DeactivationMayRun, [](Behaviour& b) { Disable(b); })) return;
    WalkChildren(g, false, [](GameObject& c) { DeactivateTree(c); });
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
