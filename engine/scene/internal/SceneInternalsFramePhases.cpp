/*
 * Drives the running behaviours through each phase by walking the shared lists by index.
 * RunStartPhase moves behaviours from startQueue to loop, which the fixed, update and late passes
 * then read. A behaviour disabled during a pass leaves a null slot, so the others keep their
 * positions until RunLateUpdate closes the gaps. The reset destroys all scenes' roots before it
 * empties these lists.
 */
#include "engine/scene/internal/SceneInternals.h"

#include "engine/scene/internal/CoroutineScheduler.h"
#include "engine/scene/internal/SceneState.h"

// Frame phases: start, fixed, frame and late steps over the running behaviours, application
// messages and the engine reset.

using namespace SceneState;

void SceneInternals::RunStartPhase() {
    // Start steps may enable more behaviours; they start in this pass too.
    for (std::size_t i = 0; i < startQueue.size(); ++i) {
        Behaviour* b = startQueue[i];
        if (b == nullptr) continue;
        // Slot and index are cleared before Start runs, so a Disable from inside it leaves the
        // queue alone.
        startQueue[i] = nullptr;
        b->startIndex = -1;
        if (!b->running || b->started) continue;
        // Set before the call: if Start disables and re-enables its behaviour, Enable sees started
        // and appends it to loop itself. The loopIndex test below then prevents a second entry.
        b->started = true;
        Guard("Start", *b, [&] { b->Start(); });
        if (b->running && b->loopIndex < 0 && b->IsAlive()) {
            b->loopIndex = std::int32_t(loop.size());
            loop.push_back(b);
        }
    }
    startQueue.clear();
}

void SceneInternals::RunFixedStep() {
    // The count is fixed up front, so behaviours appended during the pass wait for the next one.
    // Slots are read afresh each turn, as a step may null a later one.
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
    // Disable finds its slot through loopIndex, so the indexes are rewritten right after the
    // erase: {A, null, C} becomes {A, C} and C goes from 2 to 1.
    if (loopHoles > 0) {
        std::erase(loop, nullptr);
        for (std::size_t i = 0; i < loop.size(); ++i) loop[i]->loopIndex = std::int32_t(i);
        loopHoles = 0;
    }
}

// Leaves out behaviours still waiting for Start: 5 slots with 2 holes give 3.
std::size_t SceneInternals::RunningBehaviourCount() {
    return loop.size() - loopHoles;
}

namespace {
// Collects handles first, started behaviours before waiting ones, then checks each again before
// its call, since an earlier call may have disabled or destroyed it.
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
    // Destroy steps may create new root objects, so passes repeat until one finds none, eight at
    // most.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        for (SceneRecord* scene : LoadedScenes(true)) {
            // Copied because DestroyGameObject takes each root out of the scene's own list.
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
    CoroutineScheduler::Clear();
    destroyQueue.clear();
    startQueue.clear();
    loop.clear();
    loopHoles = 0;
    pendingObjects.clear();
    pendingComponents.clear();
    constructionScenes.clear();
    constructionDepth = 0;
    // Memory goes last, once loop and startQueue no longer hold raw pointers.
    ReleaseDestroyed();
}
