#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

// The state the SceneInternals source files share: who owns each game object, the frame-step
// lists, the destroy queue and the construction scopes. For engine/scene alone.
namespace SceneState {
extern std::vector<std::unique_ptr<GameObject>> owners;  // game objects by slot index

extern std::vector<Behaviour*> loop;  // started, running behaviours in enable order; null = removed
extern std::size_t loopHoles;
extern std::vector<Behaviour*> startQueue;  // running behaviours waiting for their Start

struct PendingDestroy {
    Ref<Object> target;
    double time;
};
extern std::vector<PendingDestroy> destroyQueue;
extern std::vector<std::unique_ptr<Object>> graveyard;  // destroyed, handles invalid, memory freed later

extern int constructionDepth;
extern std::vector<std::int32_t> constructionScenes;
extern std::vector<Ref<GameObject>> pendingObjects;
extern std::vector<Ref<Component>> pendingComponents;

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

inline bool Has(FrameSteps set, FrameSteps step) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(step)) != 0;
}

// Handles to the object's components and children as they are now (steps may change the lists).
std::vector<Ref<Component>> SnapshotComponents(GameObject& g);

// Snapshot stacks shared by nested walks (a step may start another walk): a walk appends its
// handles above those of the walks it runs inside and drops them when it ends, so a snapshot costs
// no allocation once the stack has grown. Read entries by index: a nested walk may grow the stack.
extern std::vector<Ref<Component>> componentSnapshots;
extern std::vector<Ref<GameObject>> childSnapshots;
template <class T>
class SnapshotFrame {
public:
    explicit SnapshotFrame(std::vector<Ref<T>>& stack) : stack(stack), first(stack.size()) {}
    ~SnapshotFrame() { stack.resize(first); }
    SnapshotFrame(const SnapshotFrame&) = delete;
    SnapshotFrame& operator=(const SnapshotFrame&) = delete;
    std::size_t Begin() const { return first; }

private:
    std::vector<Ref<T>>& stack;
    std::size_t first;
};
std::vector<Ref<GameObject>> SnapshotChildren(GameObject& g);
// The object and everything below it, parents first.
void CollectTree(GameObject& g, std::vector<GameObject*>& out);
}  // namespace SceneState
