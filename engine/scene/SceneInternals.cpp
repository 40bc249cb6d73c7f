/*
 * Runs the life of game objects and components: handle slots, construction scopes, activation, the
 * frame phases and destruction. A behaviour is awakened and enabled, waits in startQueue for its
 * Start, and then moves to loop, which the fixed, update and late phases walk. User steps can
 * create, disable or destroy objects at nearly any point, so lists are copied as handles or walked
 * by index, and flags are set before the step they belong to. Destroyed objects lose their handle
 * at once, but their memory stays in graveyard until ReleaseDestroyed.
 */
#include "engine/scene/SceneInternals.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/CoroutineScheduler.h"

namespace {
// Indices of empty slots in the handle table; the one freed last is reused first.
std::vector<std::uint32_t> freeSlots;
std::vector<std::unique_ptr<GameObject>> owners;  // game objects by slot index

std::vector<Behaviour*> loop;  // started, running behaviours in enable order; null = removed
// Number of null entries in loop; it must go up with each removal, since the compaction and the
// behaviour count rely on it.
std::size_t loopHoles = 0;
std::vector<Behaviour*> startQueue;  // running behaviours waiting for their Start

// Holds a handle and not a pointer, so an object destroyed before its time comes is simply passed
// over.
struct PendingDestroy {
    Ref<Object> target;
    double time;
};
std::vector<PendingDestroy> destroyQueue;
std::vector<std::unique_ptr<Object>> graveyard;  // destroyed, handles invalid, memory freed later

// Number of open construction scopes. While it is above 0, new objects and components are
// collected in the pending lists and their lifecycle steps wait.
int constructionDepth = 0;
std::vector<std::int32_t> constructionScenes;
std::vector<Ref<GameObject>> pendingObjects;
std::vector<Ref<Component>> pendingComponents;

// Runs a lifecycle step; an exception is logged and the frame goes on.
template <class F>
void Guard(const char* step, const Object& object, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("Lifecycle", std::string(step) + " of \"" + object.name() + "\" threw: " + e.what());
    } catch (...) {
        Log::Error("Lifecycle", std::string(step) + " of \"" + object.name() + "\" threw");
    }
}

bool Has(FrameSteps set, FrameSteps step) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(step)) != 0;
}

// Handles instead of pointers, because a lifecycle step run during the walk may add, move or
// destroy components.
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

void CollectTree(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (Transform* child : SceneInternals::ChildrenOf(*g.TransformPtr())) CollectTree(*child->Owner(), out);
}
}  // namespace

// ----- handle table -----

void SceneInternals::Adopt(Object& object) {
    // Gives the object a slot, reusing a free one if possible. The generation is only read here:
    // Invalidate raised it when the slot was freed, so the new object differs from the old one in
    // that number.
    auto& slots = RefDetail::slots;
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = std::uint32_t(slots.size());
        slots.emplace_back();
    }
    slots[index].object = &object;
    object.slotIndex = index;
    object.slotGeneration = slots[index].generation;
}

void SceneInternals::Invalidate(Object& object) {
    auto& slots = RefDetail::slots;
    const std::uint32_t index = object.slotIndex;
    // An object that no longer holds its slot is left alone; otherwise a second call would put the
    // index on the free list twice and two objects would share it.
    if (index >= slots.size() || slots[index].object != &object) return;
    CoroutineScheduler::StopTiedTo(object);  // routines of this object run by another behaviour
    slots[index].object = nullptr;
    // When the counter overflows it continues at 1, so a slot that has been freed never carries
    // generation 0.
    if (++slots[index].generation == 0) slots[index].generation = 1;
    freeSlots.push_back(index);
    object.slotIndex = RefDetail::NoSlot;
}

void SceneInternals::Own(std::unique_ptr<GameObject> object) {
    // The object needs its slot from Adopt first, because owners is indexed by slot.
    const std::uint32_t index = object->slotIndex;
    if (owners.size() <= index) owners.resize(index + 1);
    owners[index] = std::move(object);
}

std::size_t SceneInternals::LiveObjectCount() {
    std::size_t count = 0;
    for (const auto& slot : RefDetail::slots) count += slot.object != nullptr ? 1 : 0;
    return count;
}

// ----- single steps -----

void SceneInternals::AwakeIfNeeded(Behaviour& b) {
    if (b.awake) return;
    // Set before the call, so Awake runs once even if it throws or leads back here.
    b.awake = true;
    Guard("Awake", b, [&] { b.Awake(); });
}

// Starts a behaviour if nothing speaks against it. One that has had its Start goes straight back
// into the loop, others wait in startQueue. Both happen before OnEnable, so a Disable called from
// inside that step finds the entry and can remove it.
void SceneInternals::Enable(Behaviour& b) {
    if (b.running || !b.enabledSelf || !b.awake || b.lifecyclePending || !b.IsAlive() || b.dying) return;
    if (b.owner == nullptr || !b.owner->activeInHierarchyFlag) return;
    b.running = true;
    if (b.started) {
        if (b.loopIndex < 0) {
            b.loopIndex = std::int32_t(loop.size());
            loop.push_back(&b);
        }
    } else if (b.startIndex < 0) {
        b.startIndex = std::int32_t(startQueue.size());
        startQueue.push_back(&b);
    }
    Guard("OnEnable", b, [&] { b.OnEnable(); });
}

void SceneInternals::Disable(Behaviour& b) {
    if (!b.running) return;
    b.running = false;
    if (b.loopIndex >= 0) {
        // The entry becomes null and is not erased, because a frame phase may be walking the list
        // by index and the loopIndex of the other behaviours must stay right.
        loop[std::size_t(b.loopIndex)] = nullptr;
        b.loopIndex = -1;
        ++loopHoles;
    }
    if (b.startIndex >= 0) {
        startQueue[std::size_t(b.startIndex)] = nullptr;
        b.startIndex = -1;
    }
    // Coroutines end before OnDisable runs.
    CoroutineScheduler::StopAll(b);
    Guard("OnDisable", b, [&] { b.OnDisable(); });
}

void SceneInternals::Activate(Behaviour& b) {
    if (b.lifecyclePending || !b.IsAlive() || b.dying) return;
    if (b.owner == nullptr || !b.owner->activeInHierarchyFlag) return;
    AwakeIfNeeded(b);
    // Enable checks its conditions again, since Awake may have disabled or destroyed the behaviour
    // or deactivated its object.
    Enable(b);
}

void SceneInternals::RunDestroyStep(Behaviour& b) {
    CoroutineScheduler::StopAll(b);
    // A behaviour that never had its Awake gets no OnDestroy either, and the flag keeps the step
    // from running twice.
    if (!b.awake || b.destroyStepRan) return;
    b.destroyStepRan = true;
    Guard("OnDestroy", b, [&] { b.OnDestroy(); });
}

void SceneInternals::SetBehaviourEnabled(Behaviour& b, bool enabled) {
    if (b.enabledSelf == enabled) return;
    // The setting is kept even if Enable refuses, for example on an inactive object; ActivateTree
    // picks it up when the object becomes active.
    b.enabledSelf = enabled;
    if (enabled) {
        Enable(b);
    } else {
        Disable(b);
    }
}

// ----- activation -----

void SceneInternals::ActivateTree(GameObject& g) {
    for (const Ref<Component>& ref : SnapshotComponents(g)) {
        // A step of an earlier component may have deactivated the object. The nested RefreshActive
        // has then already handled the subtree, so going on would awaken behaviours of an inactive
        // object.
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
// Updates the flags of the whole subtree before any lifecycle step runs, so steps see the final
// state everywhere. A child switched off itself stays inactive under an active parent, and so do
// its descendants.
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
    // If the result for this object is the same, nothing below it can change either, for example
    // when it is switched on under an inactive parent.
    if (now == g.activeInHierarchyFlag) return;
    SetActiveFlags(g, parentActive);
    if (now) {
        ActivateTree(g);
    } else {
        DeactivateTree(g);
    }
}

// ----- creation -----

void SceneInternals::OnObjectCreated(GameObject& g) {
    if (constructionDepth > 0) {
        g.lifecyclePending = true;
        pendingObjects.emplace_back(&g);
    }
}

void SceneInternals::OnComponentAdded(Component& c) {
    // Inside a construction scope the component is only noted. Outside one, Awake and OnEnable run
    // before this call returns.
    if (constructionDepth > 0) {
        c.lifecyclePending = true;
        pendingComponents.emplace_back(&c);
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c)) Activate(*b);
}

void SceneInternals::BeginConstruction(std::int32_t sceneHandle) {
    ++constructionDepth;
    constructionScenes.push_back(sceneHandle);
}

bool SceneInternals::Constructing() {
    return constructionDepth > 0;
}

void SceneInternals::EndConstruction() {
    if (constructionDepth == 0) return;
    constructionScenes.pop_back();
    // Scopes nest: with two open, the inner end lowers the depth to 1 and returns, and the outer
    // end activates what both collected.
    if (--constructionDepth > 0) return;
    // The lists are moved out first, because a step run below may open a scope of its own and fill
    // them again.
    std::vector<Ref<GameObject>> objects = std::move(pendingObjects);
    std::vector<Ref<Component>> components = std::move(pendingComponents);
    pendingObjects.clear();
    pendingComponents.clear();
    std::unordered_set<const GameObject*> pending;
    for (const auto& ref : objects) {
        if (GameObject* g = ref.Get()) {
            // All pending marks are removed before the first activation. Activate refuses a marked
            // behaviour, so a step that reaches another new object would otherwise have no effect
            // on it.
            g->lifecyclePending = false;
            pending.insert(g);
        }
    }
    for (const auto& ref : components)
        if (Component* c = ref.Get()) c->lifecyclePending = false;
    // Tree order: each new subtree from its topmost new object, in creation order.
    for (const auto& ref : objects) {
        GameObject* g = ref.Get();
        if (g == nullptr || !g->activeInHierarchyFlag) continue;
        const Transform* parent = g->transformPtr->parentPtr;
        // The parent is new as well, so its own ActivateTree covers this object.
        if (parent != nullptr && pending.count(parent->Owner()) != 0) continue;
        ActivateTree(*g);
    }
    // Components added to objects that existed before the scope.
    for (const auto& ref : components)
        if (auto* b = dynamic_cast<Behaviour*>(ref.Get())) Activate(*b);
}

std::int32_t SceneInternals::CreationSceneHandle() {
    // The innermost scope with a usable scene decides. With open scopes for scenes 3 and 0, the 0
    // is skipped and 3 is returned if that scene still exists.
    for (auto it = constructionScenes.rbegin(); it != constructionScenes.rend(); ++it)
        if (*it != 0 && FindScene(*it) != nullptr) return *it;
    return ActiveSceneHandle();
}

// ----- destruction -----

void SceneInternals::QueueDestroy(Object& object, float delaySeconds) {
    object.destroyQueued = true;
    // Negative delays count as 0. Such an entry is due at the current time, so the next
    // RunDeferredDestroys takes it.
    destroyQueue.push_back(
        {Ref<Object>(&object), Time::Mutable().time + double(std::max(delaySeconds, 0.0f))});
}

void SceneInternals::DestroyNow(Object& object) {
    // The dying check stops a destroy step from destroying the same object again while it is still
    // being taken down.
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
    // Set before the steps, so Enable refuses the component if OnDisable or OnDestroy tries to
    // switch it back on.
    c.dying = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        Disable(*b);
        RunDestroyStep(*b);
    }
    GameObject* owner = c.owner;
    Invalidate(c);
    if (owner == nullptr) return;
    // Searched after the steps have run, since they may have changed the list and moved the
    // component to another position.
    auto& list = owner->components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            // The memory has to outlive this call, because the component may be destroying itself
            // from one of its own methods.
            graveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void SceneInternals::DestroyGameObject(GameObject& root) {
    // Disable, then destroy steps, for the whole subtree (parents first). A step may add children
    // to a dying object; they are collected and go the same way.
    std::vector<GameObject*> tree;
    // Objects already handled. The rounds repeat until one finds nothing new: if an OnDestroy adds
    // a child, the next round collects the tree again and runs the steps for that child alone.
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
            // The whole round is marked before its first step, so no step can enable a behaviour
            // or start a second destroy in it.
            g->dying = true;
            for (auto& c : g->components) c->dying = true;
        }
        for (GameObject* g : fresh)
            for (const Ref<Component>& ref : SnapshotComponents(*g))
                if (auto* b = dynamic_cast<Behaviour*>(ref.Get())) Disable(*b);
        for (GameObject* g : fresh) {
            for (const Ref<Component>& ref : SnapshotComponents(*g)) {
                if (auto* b = dynamic_cast<Behaviour*>(ref.Get())) RunDestroyStep(*b);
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
        for (auto& c : g->components) Invalidate(*c);
        // Read before Invalidate, which resets the object's slotIndex to NoSlot.
        const std::uint32_t index = g->slotIndex;
        Invalidate(*g);
        if (index < owners.size() && owners[index].get() == g) graveyard.push_back(std::move(owners[index]));
    }
}

void SceneInternals::RunDeferredDestroys() {
    const double now = Time::Mutable().time;
    std::vector<PendingDestroy> later;
    // Destroy steps may queue more destroys; those due now run in this pass too.
    for (std::size_t i = 0; i < destroyQueue.size(); ++i) {
        // A copy, because DestroyNow may add to destroyQueue and move its storage.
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
        // Moved out first, so destructors can add to graveyard while the batch is being cleared.
        std::vector<std::unique_ptr<Object>> batch = std::move(graveyard);
        graveyard.clear();
        batch.clear();  // destructors may destroy more; loop until none is left
    }
}

// ----- frame phases -----

void SceneInternals::RunStartPhase() {
    // Start steps may enable more behaviours; they start in this pass too.
    for (std::size_t i = 0; i < startQueue.size(); ++i) {
        Behaviour* b = startQueue[i];
        if (b == nullptr) continue;
        // The entry and its index are cleared before Start, so a Disable inside that step does not
        // touch the queue.
        startQueue[i] = nullptr;
        b->startIndex = -1;
        if (!b->running || b->started) continue;
        b->started = true;
        Guard("Start", *b, [&] { b->Start(); });
        // Start may have disabled or destroyed the behaviour, which then stays out of the loop. If
        // it was disabled and enabled again, Enable has already added it, and the loopIndex check
        // prevents a second entry.
        if (b->running && b->loopIndex < 0 && b->IsAlive()) {
            b->loopIndex = std::int32_t(loop.size());
            loop.push_back(b);
        }
    }
    startQueue.clear();
}

void SceneInternals::RunFixedStep() {
    // The length is fixed at the beginning, so behaviours that join during the pass wait for the
    // next one. Access by index stays valid when the vector grows.
    for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
        Behaviour* b = loop[i];
        if (b != nullptr && Has(b->frameSteps, FrameSteps::Fixed))
            Guard("FixedUpdate", *b, [&] { b->FixedUpdate(); });
    }
}

void SceneInternals::RunUpdate() {
    for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
        Behaviour* b = loop[i];
        if (b != nullptr && Has(b->frameSteps, FrameSteps::Update)) Guard("Update", *b, [&] { b->Update(); });
    }
}

void SceneInternals::RunLateUpdate() {
    for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
        Behaviour* b = loop[i];
        if (b != nullptr && Has(b->frameSteps, FrameSteps::Late))
            Guard("LateUpdate", *b, [&] { b->LateUpdate(); });
    }
    // The holes are closed after the late pass, when this walk no longer needs its positions. From
    // A, null, C the last moves from 2 to 1, and its loopIndex must follow or Disable would clear
    // the wrong entry.
    if (loopHoles > 0) {
        std::erase(loop, nullptr);
        for (std::size_t i = 0; i < loop.size(); ++i) loop[i]->loopIndex = std::int32_t(i);
        loopHoles = 0;
    }
}

std::size_t SceneInternals::RunningBehaviourCount() {
    // Behaviours still waiting for their Start are not included.
    return loop.size() - loopHoles;
}

namespace {
// Calls started behaviours first, then those waiting for Start. The handles are collected
// beforehand and checked again before each call, as an earlier call may have disabled or destroyed
// a later behaviour.
template <class F>
void ForEachRunning(F&& call) {
    std::vector<Ref<Behaviour>> all;
    for (Behaviour* b : loop)
        if (b != nullptr) all.emplace_back(b);
    for (Behaviour* b : startQueue)
        if (b != nullptr) all.emplace_back(b);
    for (const auto& ref : all)
        if (Behaviour* b = ref.Get(); b != nullptr && b->isActiveAndEnabled()) call(*b);
}
}  // namespace

void SceneInternals::SendApplicationPause(bool paused) {
    ForEachRunning(
        [&](Behaviour& b) { Guard("OnApplicationPause", b, [&] { b.OnApplicationPause(paused); }); });
}

void SceneInternals::SendApplicationQuit() {
    ForEachRunning([&](Behaviour& b) { Guard("OnApplicationQuit", b, [&] { b.OnApplicationQuit(); }); });
}

void SceneInternals::DestroyEverything() {
    // Destroy steps may create new root objects, so the scenes are gone through again until a pass
    // finds none. The limit of 8 ends this even if steps keep creating more.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        for (SceneRecord* scene : LoadedScenes(true)) {
            const std::vector<GameObject*> roots = scene->roots;
            std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
            for (const auto& ref : refs) {
                if (GameObject* g = ref.Get()) {
                    DestroyGameObject(*g);
                    any = true;
                }
            }
        }
        if (!any) break;
    }
    // The lists hold plain pointers to behaviours, so they are emptied before ReleaseDestroyed
    // frees the memory.
    CoroutineScheduler::Clear();
    destroyQueue.clear();
    startQueue.clear();
    loop.clear();
    loopHoles = 0;
    pendingObjects.clear();
    pendingComponents.clear();
    constructionScenes.clear();
    constructionDepth = 0;
    ReleaseDestroyed();
}
