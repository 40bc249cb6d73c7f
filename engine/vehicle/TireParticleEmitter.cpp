/*
 * Keeps a list of tyre particles, ordered from oldest to newest. Emit appends one when the
 * caller's last emission is long enough ago, Update ages and moves them and drops the expired, and
 * Shift follows a move of the world. The emitter holds no time per wheel: each caller keeps the
 * time Emit returns and passes it back.
 */
#include "engine/vehicle/TireParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {
namespace {
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

bool TireParticleEmitter::SetMinInterval(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxSeconds, "TireParticleEmitter.minInterval")) return false;
    interval = value;
    return true;
}

bool TireParticleEmitter::SetLifetime(float value) {
    if (!Limits::InRange(value, 0.01f, Limits::MaxSeconds, "TireParticleEmitter.lifetime")) return false;
    life = value;
    return true;
}

bool TireParticleEmitter::SetMaxParticles(int value) {
    if (!Limits::InRange(value, 1, 100000, "TireParticleEmitter.maxParticles")) return false;
    capacity = value;
    // New particles are appended, so the oldest sit at the front. Lowering the limit from 512 to
    // 100 with 300 alive removes the first 200.
    if (int(live.size()) > capacity) live.erase(live.begin(), live.end() - capacity);
    return true;
}

float TireParticleEmitter::Emit(Vector3 position, Vector3 velocity, Vector3 tyreVelocity, float pressure,
                                float intensity, float lastTime) {
    const float now = Time::time();
    // With an interval of 0.05 s and a last emission at 1.00, a call at 1.03 returns 1.00 and
    // emits nothing; a call at 1.06 emits and returns 1.06. Returning the old time keeps the wait
    // running from the last real particle.
    if (lastTime >= 0.0f && now - lastTime < interval) return lastTime;
    if (!Finite(position) || !Finite(velocity) || !Finite(tyreVelocity)) return lastTime;
    if (int(live.size()) >= capacity) live.erase(live.begin());  // the oldest makes room
    Particle p;
    p.position = position;
    // Fixed at birth, so later changes to the two factors leave living particles alone. With the
    // default factors, 10 m/s of wheel velocity and 4 m/s of slip along the same line give 0.2 x
    // 10 + 0.5 x 4 = 4 m/s.
    p.velocity = velocity * inheritVelocity + tyreVelocity * tyreVelocityFactor;
    // Clamping does not remove NaN, so a value that is not finite becomes 0 first.
    p.pressure = std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 0.0f;
    p.intensity = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
    live.push_back(p);
    if (Ref<ParticleSystem> system = GetComponent<ParticleSystem>()) system->Emit(1);
    return now;
}

void TireParticleEmitter::Shift(Vector3 offset) {
    for (Particle& p : live) p.position = p.position - offset;
}

void TireParticleEmitter::Update() {
    const float dt = Time::deltaTime();
    for (Particle& p : live) {
        p.age += dt;
        p.position = p.position + p.velocity * dt;
    }
    // The lifetime is read here and not stored per particle, so a shorter one also applies to
    // particles already alive. The erase keeps the order that Emit and SetMaxParticles rely on.
    std::erase_if(live, [this](const Particle& p) { return p.age >= life; });
}

void TireParticleEmitter::Reflect(TypeBuilder<TireParticleEmitter>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Base<Behaviour>()
        .Property("emitMode", &TireParticleEmitter::emitMode, &TireParticleEmitter::SetEmitMode, outside)
        .Property("minInterval", &TireParticleEmitter::minInterval, &TireParticleEmitter::SetMinInterval,
                  outside)
        .Property("lifetime", &TireParticleEmitter::lifetime, &TireParticleEmitter::SetLifetime, outside)
        .Property("maxParticles", &TireParticleEmitter::maxParticles, &TireParticleEmitter::SetMaxParticles,
                  outside)
        .Field("inheritVelocity", &TireParticleEmitter::inheritVelocity)
        .Field("tyreVelocityFactor", &TireParticleEmitter::tyreVelocityFactor)
        .Method("Clear", &TireParticleEmitter::Clear)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
