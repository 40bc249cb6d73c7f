/*
 * Moves one behaviour between its lifecycle states and keeps its list slots in step. Activate
 * wakes it and then enables it; Enable queues it for Start, or puts it straight into loop if it
 * has started before. Disable undoes the listing and stops its routines. Flags and slots change
 * before the user's step is called, so a step may re-enter these methods.
 */
#include "engine/scene/internal/SceneInternals.h"

#include "engine/scene/internal/CoroutineScheduler.h"
#include "engine/scene/internal/SceneState.h"

// Single lifecycle steps of one behaviour: awake, enable, disable, destroy.

using namespace SceneState;

void SceneInternals::AwakeIfNeeded(Behaviour& b) {
    if (b.awake) return;
    // Set first, so a nested activation or an exception can't make Awake run twice.
    b.awake = true;
    Guard("Awake", b, [&] { b.Awake(); });
}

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
        // Nulled, not erased: erasing would shift the slots other behaviours' loopIndex values
        // point to.
        loop[std::size_t(b.loopIndex)] = nullptr;
        b.loopIndex = -1;
        ++loopHoles;
    }
    if (b.startIndex >= 0) {
        startQueue[std::size_t(b.startIndex)] = nullptr;
        b.startIndex = -1;
    }
    CoroutineScheduler::StopAll(b);
    Guard("OnDisable", b, [&] { b.OnDisable(); });
}

void SceneInternals::Activate(Behaviour& b) {
    if (b.lifecyclePending || !b.IsAlive() || b.dying) return;
    if (b.owner == nullptr || !b.owner->activeInHierarchyFlag) return;
    AwakeIfNeeded(b);
    // Enable repeats the checks because Awake may have disabled or destroyed the behaviour.
    Enable(b);
}

void SceneInternals::RunDestroyStep(Behaviour& b) {
    // Needed even after Disable, which returns early for a behaviour that isn't running and whose
    // OnDisable may start new routines.
    CoroutineScheduler::StopAll(b);
    if (!b.awake || b.destroyStepRan) return;
    b.destroyStepRan = true;
    Guard("OnDestroy", b, [&] { b.OnDestroy(); });
}

void SceneInternals::SetBehaviourEnabled(Behaviour& b, bool enabled) {
    if (b.enabledSelf == enabled) return;
    // Stored even when Enable then declines, for instance on an inactive object; a later Activate
    // reads it.
    b.enabledSelf = enabled;
    if (enabled) {
        Enable(b);
    } else {
        Disable(b);
    }
}
