#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

void ParticleSystem::Play() {
    if (paused) {
        paused = false;
        return;
    }
    if (!playing) {
        playTime = 0.0;
        pendingBirths = 0.0;
        lastPosition = transform()->position();
    }
    playing = true;
    emitting = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    emitting = false;
    paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
    if (ages.empty()) playing = false;
}

void ParticleSystem::Emit(int count) {
    Birth(count);
}

void ParticleSystem::Birth(int count) {
    const double lifetime = std::max(0.0, double(main.startLifetime.Evaluate()));
    const int room = std::max(0, main.maxParticles - int(ages.size()));
    for (int i = 0; i < std::min(count, room); ++i) ages.push_back({0.0, lifetime});
}

void ParticleSystem::OnEnable() {
    if (!startedOnce && main.playOnAwake) Play();
    startedOnce = true;
}

void ParticleSystem::Update() {
    const double delta = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Step(delta * double(main.simulationSpeed));
}

void ParticleSystem::Simulate(float seconds) {
    Step(double(std::max(seconds, 0.0f)));
}

void ParticleSystem::Step(double seconds) {
    if (paused || seconds <= 0.0) return;
    for (Age& a : ages) a.age += seconds;
    std::erase_if(ages, [](const Age& a) { return a.age >= a.lifetime; });

    const Vector3 position = transform()->position();
    const double moved = Vector3::Distance(position, lastPosition);
    lastPosition = position;
    if (emitting) {
        // Emission stops at the end of a non-looping system's duration, partway through a frame.
        double active = seconds;
        if (!main.loop) active = std::clamp(double(main.duration) - playTime, 0.0, seconds);
        playTime += seconds;
        if (emission.enabled) {
            pendingBirths += double(std::max(0.0f, emission.rateOverTime.Evaluate())) * active;
            if (active > 0.0)
                pendingBirths += double(std::max(0.0f, emission.rateOverDistance.Evaluate())) * moved;
            const double whole = std::floor(pendingBirths + 1e-9);
            pendingBirths = std::max(0.0, pendingBirths - whole);
            Birth(int(std::min(whole, double(main.maxParticles))));
        }
        if (!main.loop && playTime >= double(main.duration)) emitting = false;
    }
    if (!emitting && ages.empty()) playing = false;
}

void ParticleSystemRenderer::Reflect(TypeBuilder<ParticleSystemRenderer>& type) {
    type.Base<Renderer>()
        .Field("renderMode", &ParticleSystemRenderer::renderMode)
        .Field("trailMaterial", &ParticleSystemRenderer::trailMaterial)
        .Field("lengthScale", &ParticleSystemRenderer::lengthScale)
        .Field("maxParticleSize", &ParticleSystemRenderer::maxParticleSize);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& type) {
    type.Base<Behaviour>()
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("velocityOverLifetime", &ParticleSystem::velocityOverLifetime)
        .Field("noise", &ParticleSystem::noise)
        .Field("trails", &ParticleSystem::trails)
        .Field("collision", &ParticleSystem::collision)
        .Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play))
        .Method("Clear", &ParticleSystem::Clear);
}
