#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// What makes a ground's tyre particles grow: load alone (dust) or load and skid (smoke).
enum class EmitMode { PressureOnly = 0, PressureAndSkid = 1 };

// Tyre particles (dust, smoke, spray) of one kind of ground. It keeps each particle's position,
// velocity, pressure and intensity and moves them on the game clock; a ParticleSystem on the
// same object, when there is one, is told of each birth so its count follows.
//
// - Emit returns the time of the particle it emitted, or lastTime when it emitted none: a wheel
//   emits at most one particle per minInterval seconds (lastTime < 0: none emitted yet).
// - A particle drifts with the wheel's velocity times inheritVelocity plus the tyre's slip
//   velocity times tyreVelocityFactor, and lives `lifetime` seconds; at most maxParticles live.
class TireParticleEmitter : public Behaviour {
public:
    struct Particle {
        Vector3 position;  // world space
        Vector3 velocity;
        float pressure = 0.0f;
        float intensity = 0.0f;
        float age = 0.0f;
    };

    EmitMode emitMode() const { return mode; }
    void SetEmitMode(EmitMode value) { mode = value; }
    float minInterval() const { return interval; }
    bool SetMinInterval(float value);
    float lifetime() const { return life; }
    bool SetLifetime(float value);
    int maxParticles() const { return capacity; }
    bool SetMaxParticles(int value);
    float inheritVelocity = 0.2f;
    float tyreVelocityFactor = 0.5f;

    float Emit(Vector3 position, Vector3 velocity, Vector3 tyreVelocity, float pressure, float intensity,
               float lastTime);
    void Clear() { live.clear(); }
    // The world moved by -offset.
    void Shift(Vector3 offset);

    const std::vector<Particle>& particles() const { return live; }

    static void Reflect(TypeBuilder<TireParticleEmitter>& type);

protected:
    void Update() override;

private:
    EmitMode mode = EmitMode::PressureAndSkid;
    float interval = 0.05f;
    float life = 2.0f;
    int capacity = 512;
    std::vector<Particle> live;
};

}  // namespace VehiclePhysics
