/*
 * Holds the shared lists and counters, and the helpers that copy part of the hierarchy before
 * steps can change it. The snapshots return handles that can be tested later, while CollectTree
 * returns raw pointers.
 */
#include "engine/scene/internal/SceneState.h"

#include "engine/scene/Transform.h"
#include "engine/scene/internal/SceneInternals.h"

namespace SceneState {
std::vector<std::unique_ptr<GameObject>> owners;

// A behaviour's loopIndex is its position here, or -1 when it has none.
std::vector<Behaviour*> loop;
std::size_t loopHoles = 0;
std::vector<Behaviour*> startQueue;

std::vector<PendingDestroy> destroyQueue;
std::vector<std::unique_ptr<Object>> graveyard;

int constructionDepth = 0;
std::vector<std::int32_t> constructionScenes;
std::vector<Ref<GameObject>> pendingObjects;
std::vector<Ref<Component>> pendingComponents;

std::vector<Ref<Component>> componentSnapshots;
std::vector<Ref<GameObject>> childSnapshots;

std::vector<Ref<Component>> SnapshotComponents(GameObject& g) {
    std::vector<Ref<Component>> list;
    for (auto& c : SceneInternals::ComponentsOf(g)) list.emplace_back(c.get());
    return list;
}

std::vector<Ref<GameObject>> SnapshotChildren(GameObject& g) {
    std::vector<Ref<GameObject>> list;
    for (Transform* child : SceneInternals::ChildrenOf(*g.TransformPtr())) list.emplace_back(child->Owner());
    return list;
}

// Depth first: A with children B and D, and C below B, gives A, B, C, D.
void CollectTree(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (Transform* child : SceneInternals::ChildrenOf(*g.TransformPtr())) CollectTree(*child->Owner(), out);
}
}  // namespace SceneState
