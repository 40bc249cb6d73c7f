/*
 * Holds the settings of a particle system as plain structs with defaults, one per module, and no
 * simulation state. Most numbers are MinMaxCurve values, which the simulation turns into a float
 * through Evaluate, while a MinMaxGradient is read directly, by its mode. ParticleSystem owns one
 * of each module and reads them anew as it steps, so a change takes effect without a restart;
 * values that are fixed at birth, such as size, reach new particles only.
 */
#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

template <class T>
class TypeBuilder;

// A value that is a constant or lies between two constants. Evaluate gives the constant, or the
// middle of the two (the simulation here is deterministic).
struct MinMaxCurve {
    enum class Mode : std::uint8_t { Constant, TwoConstants };
    Mode mode = Mode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    float curveMultiplier = 1.0f;

    MinMaxCurve() = default;
    // Not explicit, so a plain float can be assigned to a curve. Both ends get the value too, so
    // switching the mode to TwoConstants alone changes nothing.
    MinMaxCurve(float value) : constant(value), constantMin(value), constantMax(value) {}
    // `constant` stays 0 here, so switching the mode back to Constant gives 0, not the middle.
    MinMaxCurve(float min, float max) : mode(Mode::TwoConstants), constantMin(min), constantMax(max) {}
    // MinMaxCurve(2, 4) gives (2 + 4) * 0.5 = 3 on each call.
    float Evaluate() const { return mode == Mode::Constant ? constant : (constantMin + constantMax) * 0.5f; }

    static void Reflect(TypeBuilder<MinMaxCurve>& type);
};

// A colour, or a range between two colours.
struct MinMaxGradient {
    enum class Mode : std::uint8_t { Color, TwoColors };
    Mode mode = Mode::Color;
    Color color{1, 1, 1, 1};
    Color colorMin{1, 1, 1, 1};
    Color colorMax{1, 1, 1, 1};

    MinMaxGradient() = default;
    MinMaxGradient(Color value) : color(value), colorMin(value), colorMax(value) {}
    // Unlike a curve's range, this one is sampled: each particle born gets a random blend of the
    // two colours.
    MinMaxGradient(Color min, Color max) : mode(Mode::TwoColors), colorMin(min), colorMax(max) {}

    static void Reflect(TypeBuilder<MinMaxGradient>& type);
};

// ParticleSystem compares with World alone, so Custom runs the same way as Local.
enum class ParticleSystemSimulationSpace : std::uint8_t { Local, World, Custom };
enum class ParticleSystemShapeType : std::uint8_t {
    Sphere,
    Hemisphere,
    Cone,
    Box,
    Circle,
    Edge,
    Rectangle,
    Mesh
};
enum class ParticleSystemStopBehavior : std::uint8_t { StopEmittingAndClear, StopEmitting };

struct ParticleMainModule {
    // In seconds; it limits emission when `loop` is off and is ignored otherwise.
    float duration = 5.0f;
    bool loop = true;
    bool prewarm = false;
    MinMaxCurve startDelay{0.0f};
    // A particle with a lifetime of 0 or less is dropped in the first step after its birth.
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    MinMaxCurve startSize{1.0f};
    MinMaxCurve startRotation{0.0f};
    MinMaxGradient startColor{Color(1, 1, 1, 1)};
    MinMaxCurve gravityModifier{0.0f};
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    // Scales the frame time in Update; Simulate takes its seconds unscaled.
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;

    static void Reflect(TypeBuilder<ParticleMainModule>& type);
};

struct ParticleEmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10.0f};
    MinMaxCurve rateOverDistance{0.0f};  // particles per unit the system moves

    static void Reflect(TypeBuilder<ParticleEmissionModule>& type);
};

struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;
    float radius = 1.0f;
    float arc = 360.0f;
    Vector3 position{};
    Vector3 rotation{};
    Vector3 scale{1, 1, 1};

    static void Reflect(TypeBuilder<ParticleShapeModule>& type);
};

struct ParticleVelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x{0.0f}, y{0.0f}, z{0.0f};
    MinMaxCurve radial{0.0f};
    // Multiplies the particle's own velocity before x, y and z are added, so those are not scaled.
    MinMaxCurve speedModifier{1.0f};
    ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;

    static void Reflect(TypeBuilder<ParticleVelocityOverLifetimeModule>& type);
};

struct ParticleNoiseModule {
    bool enabled = false;
    bool separateAxes = false;
    MinMaxCurve strength{1.0f};
    MinMaxCurve strengthX{1.0f}, strengthY{1.0f}, strengthZ{1.0f};
    // Multiplies the position before the noise is sampled; at 0 or below, all particles share one
    // drift.
    float frequency = 0.5f;
    MinMaxCurve scrollSpeed{0.0f};

    static void Reflect(TypeBuilder<ParticleNoiseModule>& type);
};

struct ParticleTrailModule {
    bool enabled = false;
    // From 1 up every particle gets a trail, and at 0 none does.
    float ratio = 1.0f;
    MinMaxCurve lifetime{1.0f};
    MinMaxCurve widthOverTrail{1.0f};
    bool dieWithParticles = true;
    bool inheritParticleColor = true;

    static void Reflect(TypeBuilder<ParticleTrailModule>& type);
};

struct ParticleCollisionModule {
    bool enabled = false;
    MinMaxCurve dampen{0.0f};
    MinMaxCurve bounce{1.0f};
    std::uint32_t collidesWith = 0xFFFFFFFFu;

    static void Reflect(TypeBuilder<ParticleCollisionModule>& type);
};
