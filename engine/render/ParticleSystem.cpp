#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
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

float ParticleSystem::Random01() {
    if (seed == 0) seed = 2463534242u ^ std::uint32_t(GetInstanceID()) * 2654435761u;
    if (seed == 0) seed = 1;
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;  // xorshift32
    return float(seed >> 8) / float(1u << 24);
}

void ParticleSystem::Birth(int count) {
    const double lifetime = std::max(0.0, double(main.startLifetime.Evaluate()));
    const int room = std::max(0, main.maxParticles - int(ages.size()));
    const Transform& here = *transform().Get();
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Quaternion turn = Quaternion::Euler(shape.rotation);
    for (int i = 0; i < std::min(count, room); ++i) {
        // Where and which way it leaves the shape, in the system's space.
        Vector3 offset, direction(0, 0, 1);
        const float pi = 3.14159265f;
        if (shape.enabled && shape.shapeType == ParticleSystemShapeType::Cone) {
            const float r = std::sqrt(Random01()), a = 2.0f * pi * Random01();
            offset = Vector3(std::cos(a), std::sin(a), 0.0f) * (r * shape.radius);
            const float tilt = shape.angle * pi / 180.0f * r;
            direction = Vector3(std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt), std::cos(tilt));
        } else if (shape.enabled && (shape.shapeType == ParticleSystemShapeType::Sphere ||
                                     shape.shapeType == ParticleSystemShapeType::Hemisphere)) {
            const float z = 2.0f * Random01() - 1.0f, a = 2.0f * pi * Random01(),
                        rim = std::sqrt(1.0f - z * z);
            direction = Vector3(rim * std::cos(a), rim * std::sin(a),
                                shape.shapeType == ParticleSystemShapeType::Hemisphere ? std::abs(z) : z);
            offset = direction * shape.radius;
        }
        if (shape.enabled) offset = shape.position + turn * offset, direction = turn * direction;
        Vector3 position = offset, velocity = direction * main.startSpeed.Evaluate();
        if (world) position = here.TransformPoint(position), velocity = here.TransformDirection(velocity);
        const MinMaxGradient& c = main.startColor;
        const Color color =
            c.mode == MinMaxGradient::Mode::Color ? c.color : Color::Lerp(c.colorMin, c.colorMax, Random01());
        ages.push_back({0.0, lifetime, position, velocity, std::max(0.0f, main.startSize.Evaluate()), color});
    }
}

void ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.clear();
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform& here = *transform().Get();
    for (const Age& a : ages)
        out.push_back({world ? a.position : here.TransformPoint(a.position), a.size, a.color});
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
    const float fall = 9.81f * main.gravityModifier.Evaluate() * float(seconds);
    for (Age& a : ages) {
        a.age += seconds;
        a.velocity.y -= fall;
        a.position += a.velocity * float(seconds);
    }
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
