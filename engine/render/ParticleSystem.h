#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/ParticleModules.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

// A particle emitter. Headless it simulates particle counts on the game clock (or the unscaled one
// with `main.useUnscaledTime`), scaled by `main.simulationSpeed`:
// - while playing and emitting, `emission.rateOverTime` particles per second and
//   `emission.rateOverDistance` per unit the object moves are born (fractions carry over frames);
// - each particle lives `main.startLifetime` seconds; at most `main.maxParticles` live at once;
// - a system that does not loop stops emitting after `main.duration`; it stays playing while
//   particles live. Play on awake starts it when it is first enabled.
// - Particles move at their start velocity (falling by the gravity modifier), times the velocity
//   module's speedModifier, plus its x, y, z velocity (in its own space) and the noise module's
//   drift: a smooth field of the particle's position and the scrolled time, `strength` (or per
//   axis) units per second at most, changing over 1 / `frequency` units.
// - With the trails module a share `ratio` of the particles keep the places they passed during
//   the last `trails.lifetime` seconds, for a trail behind them.
class ParticleSystem final : public Behaviour {
public:
    ParticleSystem() { SetFrameSteps(FrameSteps::Update); }

    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleVelocityOverLifetimeModule velocityOverLifetime;
    ParticleNoiseModule noise;
    ParticleTrailModule trails;
    ParticleCollisionModule collision;

    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause() { paused = true; }
    void Clear() { ages.clear(); }
    // Births `count` particles at once, playing or not (up to maxParticles).
    void Emit(int count);
    // Advances by `seconds` without waiting for frames.
    void Simulate(float seconds);
    // The world moved by -offset (a floating-origin shift): world-space particles and their trails
    // move with it, and the distance the system travelled ignores the jump.
    void ShiftOrigin(Vector3 offset);

    bool isPlaying() const { return playing && !paused; }
    bool isEmitting() const { return emitting && !paused; }
    bool isPaused() const { return paused; }
    bool isStopped() const { return !playing; }
    int particleCount() const { return int(ages.size()); }
    float time() const { return float(playTime); }

    // A live particle as a backend draws it: world position, size in world units, colour, its
    // world velocity and, with trails, the world places it passed (oldest first).
    struct Particle {
        Vector3 position;
        float size;
        Color color;
        Vector3 velocity{};
        std::vector<Vector3> trail{};
    };
    // The live particles, oldest first. They leave the shape (cone, sphere or hemisphere; other
    // shapes from its centre along its +z) at the start speed, fall by the gravity modifier and
    // move with the system in local simulation space.
    void GetParticles(std::vector<Particle>& out) const;

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<ParticleSystem>& type);

private:
    void Step(double seconds);
    void Birth(int count);

    struct Age {
        double age;
        double lifetime;
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float size;
        Color color;
        Vector3 moving{};  // the last step's whole velocity, with the modules'
        bool trailed = false;
        struct Passed {
            Vector3 position;
            double age;
        };
        std::vector<Passed> trail{};
    };
    Vector3 ModuleVelocity(const Age& particle) const;
    void KeepTrail(Age& particle) const;
    float Random01();
    std::uint32_t seed = 0;  // the system's own sequence: drawing state never moves the game's Random
    std::vector<Age> ages;
    double playTime = 0.0;
    double pendingBirths = 0.0;
    Vector3 lastPosition{};
    bool playing = false;
    bool emitting = false;
    bool paused = false;
    bool startedOnce = false;
};

// Draws a particle system's particles (and their trails with `trailMaterial`).
class ParticleSystemRenderer final : public Renderer {
public:
    enum class RenderMode : std::uint8_t { Billboard, Stretch, HorizontalBillboard, VerticalBillboard, Mesh };
    ParticleSystemRenderer() = default;
    RenderMode renderMode = RenderMode::Billboard;
    Ref<Material> trailMaterial;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float maxParticleSize = 0.5f;

    static void Reflect(TypeBuilder<ParticleSystemRenderer>& type);
};
