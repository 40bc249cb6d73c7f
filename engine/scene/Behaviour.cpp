/*
 * Checks requests made on a behaviour and passes them on: enabling goes to the scene internals,
 * routines to the coroutine scheduler. The behaviour itself runs no routine and calls no lifecycle
 * step here.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/internal/CoroutineScheduler.h"
#include "engine/scene/internal/SceneInternals.h"

void Behaviour::SetEnabled(bool value) {
    // A destroyed behaviour ignores the switch, so no enable or disable step can be triggered on
    // it from here.
    if (!IsAlive()) return;
    SceneInternals::SetBehaviourEnabled(*this, value);
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    if (!routine) return {};
    if (!isActiveAndEnabled()) {
        Log::Error("Coroutine", "a routine cannot start on \"" + name() +
                                    "\": the behaviour is disabled or its object is inactive");
        return {};  // the routine's frame is destroyed with `routine`
    }
    return CoroutineScheduler::Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(CoroutineHandle routine) {
    // The owner check means a handle to another behaviour's routine is ignored rather than
    // stopped.
    if (CoroutineScheduler::OwnerOf(routine) == this) CoroutineScheduler::Stop(routine);
}

void Behaviour::StopAllCoroutines() {
    CoroutineScheduler::StopAll(*this);
}

void Behaviour::Reflect(TypeBuilder<Behaviour>& type) {
    type.Base<Component>().Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
}
