/*
 * Switches a particle system's emission between `rate` and zero in an endless coroutine. The
 * `running` flag keeps it to one loop: Initialize refuses to start a second, and OnDisable and
 * Restart clear the flag.
 */
#include "world/FireworkSpawner.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "foundation/Utils.h"

namespace Orvex {

void FireworkSpawner::Start() {
    Initialize();
}

void FireworkSpawner::OnDisable() {
    // Disabling stops the behaviour's routines; the next Initialize starts them again.
    running = false;
}

void FireworkSpawner::Initialize() {
    if (!gameObject()->activeInHierarchy()) return;
    particles = gameObject()->GetComponent<ParticleSystem>();
    if (!particles || running) return;
    running = true;
    routine = StartCoroutine(FireworkRoutine());
}

void FireworkSpawner::Restart() {
    // Stopped before the flag is cleared; otherwise Initialize would add a second loop driving the
    // same emission.
    if (running) StopCoroutine(routine);
    running = false;
    Initialize();
}

Coroutine FireworkSpawner::FireworkRoutine() {
    while (true) {
        // The settings are read afresh in each round, so a changed value applies from the next
        // phase even without Restart.
        if (particles) particles->emission.rateOverTime = MinMaxCurve(rate);
        co_await Utils::GetWaitFromPool(onTime);
        if (particles) particles->emission.rateOverTime = MinMaxCurve(0.0f);
        co_await Utils::GetWaitFromPool(offTime);
    }
}

void FireworkSpawner::Reflect(TypeBuilder<FireworkSpawner>& type) {
    type.Base<Behaviour>()
        .Field("rate", &FireworkSpawner::rate)
        .Field("onTime", &FireworkSpawner::onTime)
        .Field("offTime", &FireworkSpawner::offTime);
}

}  // namespace Orvex
