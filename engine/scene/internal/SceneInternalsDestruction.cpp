#include "engine/scene/internal/SceneInternals.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/HandleTable.h"
#include "engine/scene/internal/SceneState.h"

// Destruction: immediate and deferred destroys, and freeing what was destroyed.

using namespace SceneState;

void SceneInternals::QueueDestroy(Object& object, float delaySeconds) {
    object.destroyQueued = true;
    destroyQueue.push_back(
        {Ref<Object>(&object), Time::Mutable().time + double(std::max(delaySeconds, 0.0f))});
}

void SceneInternals::DestroyNow(Object& object) {
    if (!object.IsAlive() || object.dying) return;
    if (auto* g = dynamic_cast<GameObject*>(&object)) {
        DestroyGameObject(*g);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        DestroyComponent(*c);
    }
}

void SceneInternals::DestroyComponent(Component& c) {
    if (dynamic_cast<Transform*>(&c) != nullptr) {
        Log::Error("Object", "a Transform cannot be destroyed on its own; destroy its game object (\"" +
                                 c.name() + "\")");
        return;
    }
    c.dying = true;
    if (auto* b = AsBehaviour(&c)) {
        Disable(*b);
        RunDestroyStep(*b);
    }
    GameObject* owner = c.owner;
    HandleTable::Invalidate(c);
    if (owner == nullptr) return;
    auto& list = owner->components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            graveyard.push_back(std::move(*it));
            list.erase(it);
            if (owner->transformPtr != nullptr) owner->transformPtr->NoteHierarchyChange();
            break;
        }
    }
}

void SceneInternals::DestroyGameObject(GameObject& root) {
    // Disable, then destroy steps, for the whole subtree (parents first). A step may add children
    // to a dying object; they are collected and go the same way.
    std::vector<GameObject*> tree;
    std::unordered_set<GameObject*> seen;
    const Ref<GameObject> rootRef(&root);
    for (;;) {
        std::vector<GameObject*> now;
        CollectTree(root, now);
        std::vector<GameObject*> fresh;
        for (GameObject* g : now)
            if (seen.insert(g).second) fresh.push_back(g);
        if (fresh.empty()) break;
        for (GameObject* g : fresh) {
            g->dying = true;
            for (auto& c : g->components) c->dying = true;
        }
        for (GameObject* g : fresh)
            for (const Ref<Component>& ref : SnapshotComponents(*g))
                if (auto* b = AsBehaviour(ref.Get())) Disable(*b);
        for (GameObject* g : fresh) {
            for (const Ref<Component>& ref : SnapshotComponents(*g)) {
                if (auto* b = AsBehaviour(ref.Get())) RunDestroyStep(*b);
            }
        }
        tree.insert(tree.end(), fresh.begin(), fresh.end());
    }
    // Detach the subtree, then invalidate every handle into it and park the memory.
    Transform* t = root.transformPtr;
    if (t->parentPtr != nullptr) {
        t->parentPtr->RemoveChild(*t);  // leaves a hole: destroying many siblings stays linear
        t->parentPtr = nullptr;
    } else {
        RemoveRoot(root);
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components) HandleTable::Invalidate(*c);
        const std::uint32_t index = g->slotIndex;
        HandleTable::Invalidate(*g);
        if (index < owners.size() && owners[index].get() == g) graveyard.push_back(std::move(owners[index]));
    }
}

void SceneInternals::RunDeferredDestroys() {
    const double now = Time::Mutable().time;
    std::vector<PendingDestroy> later;
    // Destroy steps may queue more destroys; those due now run in this pass too.
    for (std::size_t i = 0; i < destroyQueue.size(); ++i) {
        const PendingDestroy entry = destroyQueue[i];
        if (entry.time > now) {
            later.push_back(entry);
            continue;
        }
        if (Object* o = entry.target.Get()) DestroyNow(*o);
    }
    destroyQueue = std::move(later);
}

void SceneInternals::ReleaseDestroyed() {
    while (!graveyard.empty()) {
        std::vector<std::unique_ptr<Object>> batch = std::move(graveyard);
        graveyard.clear();
        batch.clear();  // destructors may destroy more; loop until none is left
    }
}
