/*
 * Simulates particles on the processor, in steps driven by Update or by a direct call to Simulate.
 * A step ages and moves the live particles, removes the expired ones and then births new ones,
 * which first move in the next step. Positions are kept in the simulation space, world or local,
 * and GetParticles converts them to world space for drawing. `playing`, `emitting` and `paused`
 * are separate: a system may have stopped emitting and still play until its last particle dies.
 * Fractions of a birth wait in pendingBirths between steps.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

// Resuming from a pause leaves the clock and the emission state as they were. A stopped system
// starts from zero, while a call during play keeps the clock and turns emission on.
void ParticleSystem::Play() {
    if (paused) {
        paused = false;
        return;
    }
    if (!playing) {
        playTime = 0.0;
        pendingBirths = 0.0;
        // Without this, the way moved while stopped would count as travel and could release a
        // burst through rateOverDistance.
        lastPosition = transform()->position();
    }
    playing = true;
    emitting = true;
}

void ParticleSystem::ShiftOrigin(Vector3 offset) {
    // Kept in world space whatever the simulation space, so it shifts before the early return.
    // With an offset of 1000 on x, a place at 1003 becomes 3.
    lastPosition -= offset;
    if (main.simulationSpace != ParticleSystemSimulationSpace::World) return;
    for (Age& a : ages) {
        a.position -= offset;
        for (Age::Passed& passed : a.trail) passed.position -= offset;
    }
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    emitting = false;
    // A paused system doesn't step, so its remaining particles would never die out.
    paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
    if (ages.empty()) playing = false;
}

void ParticleSystem::Emit(int count) {
    Birth(count);
}

float ParticleSystem::Random01() {
    // Seeded on first use from the instance id, so systems differ from each other. Xorshift never
    // leads from a nonzero state to zero, so this runs once unless the seed is reset.
    if (seed == 0) seed = 2463534242u ^ std::uint32_t(GetInstanceID()) * 2654435761u;
    // Zero would stay zero under the shifts below and give the same number forever.
    if (seed == 0) seed = 1;
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;  // xorshift32
    // The top 24 bits fit a float exactly, so the result runs from 0 to just below 1 and can't
    // round up to 1.
    return float(seed >> 8) / float(1u << 24);
}

void ParticleSystem::Birth(int count) {
    const double lifetime = std::max(0.0, double(main.startLifetime.Evaluate()));
    // With a limit of 1000 and 990 alive, a request for 25 births 10. If the limit was lowered
    // below the live count, the room is 0.
    const int room = std::max(0, main.maxParticles - int(ages.size()));
    const Transform& here = *transform().Get();
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Quaternion turn = Quaternion::Euler(shape.rotation);
    for (int i = 0; i < std::min(count, room); ++i) {
        // Where and which way it leaves the shape, in the system's space.
        Vector3 offset, direction(0, 0, 1);
        const float pi = 3.14159265f;
        if (shape.enabled && shape.shapeType == ParticleSystemShapeType::Cone) {
            // The square root spreads the points evenly over the disc; a plain random radius would
            // crowd the centre.
            const float r = std::sqrt(Random01()), a = 2.0f * pi * Random01();
            offset = Vector3(std::cos(a), std::sin(a), 0.0f) * (r * shape.radius);
            // The tilt grows with the distance from the axis: at an angle of 25 degrees, a
            // particle halfway out leaves at 12.5.
            const float tilt = shape.angle * pi / 180.0f * r;
            direction = Vector3(std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt), std::cos(tilt));
        } else if (shape.enabled && (shape.shapeType == ParticleSystemShapeType::Sphere ||
                                     shape.shapeType == ParticleSystemShapeType::Hemisphere)) {
            // An even z with an even turn around the axis covers the sphere evenly. The hemisphere
            // folds the lower half up through the absolute value.
            const float z = 2.0f * Random01() - 1.0f, a = 2.0f * pi * Random01(),
                        rim = std::sqrt(1.0f - z * z);
            direction = Vector3(rim * std::cos(a), rim * std::sin(a),
                                shape.shapeType == ParticleSystemShapeType::Hemisphere ? std::abs(z) : z);
            offset = direction * shape.radius;
        }
        if (shape.enabled) offset = shape.position + turn * offset, direction = turn * direction;
        Vector3 position = offset, velocity = direction * main.startSpeed.Evaluate();
        // Converted once, at birth, so a world-space particle no longer follows the object
        // afterwards.
        if (world) position = here.TransformPoint(position), velocity = here.TransformDirection(velocity);
        const MinMaxGradient& c = main.startColor;
        const Color color =
            c.mode == MinMaxGradient::Mode::Color ? c.color : Color::Lerp(c.colorMin, c.colorMax, Random01());
        Age born{0.0, lifetime, position, velocity, std::max(0.0f, main.startSize.Evaluate()), color};
        // Gives GetParticles a velocity for a particle that hasn't been through a step yet.
        born.moving = velocity;
        if (trails.enabled) born.trailed = trails.ratio >= 1.0f || Random01() < trails.ratio;
        if (born.trailed) born.trail.push_back({position, 0.0});
        ages.push_back(std::move(born));
    }
}

void ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.clear();
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform& here = *transform().Get();
    for (const Age& a : ages) {
        // Local particles and their trails use the object's present transform, so a trail moves
        // along with the object.
        Particle p{world ? a.position : here.TransformPoint(a.position), a.size, a.color,
                   world ? a.moving : here.TransformDirection(a.moving)};
        for (const Age::Passed& passed : a.trail)
            p.trail.push_back(world ? passed.position : here.TransformPoint(passed.position));
        out.push_back(std::move(p));
    }
}

void ParticleSystem::OnEnable() {
    if (!startedOnce && main.playOnAwake) Play();
    // Set even when playOnAwake is off, so enabling the object again never starts the system by
    // itself.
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
        // Recomputed from the base velocity in each step; adding the modules into `velocity`
        // itself would pile them up.
        a.moving = ModuleVelocity(a);
        a.position += a.moving * float(seconds);
        if (a.trailed) KeepTrail(a);
    }
    std::erase_if(ages, [](const Age& a) { return a.age >= a.lifetime; });

    const Vector3 position = transform()->position();
    const double moved = Vector3::Distance(position, lastPosition);
    // Updated while not emitting too, so that travel isn't charged to a later emission.
    lastPosition = position;
    if (emitting) {
        // Emission stops at the end of a non-looping system's duration, partway through a frame.
        double active = seconds;
        // With a duration of 5, a play time of 4.9 and a step of 0.25, emission is active for 0.1
        // seconds; at 10 per second that adds one birth.
        if (!main.loop) active = std::clamp(double(main.duration) - playTime, 0.0, seconds);
        playTime += seconds;
        if (emission.enabled) {
            pendingBirths += double(std::max(0.0f, emission.rateOverTime.Evaluate())) * active;
            if (active > 0.0)
                pendingBirths += double(std::max(0.0f, emission.rateOverDistance.Evaluate())) * moved;
            // The small margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1
            // and would otherwise birth nothing. It can also push `whole` just above the sum,
            // hence the floor at 0 below.
            const double whole = std::floor(pendingBirths + 1e-9);
            pendingBirths = std::max(0.0, pendingBirths - whole);
            // Capped before the cast, as a huge rate could overflow an int. Births beyond the cap
            // or the room are dropped, not carried over.
            Birth(int(std::min(whole, double(main.maxParticles))));
        }
        if (!main.loop && playTime >= double(main.duration)) emitting = false;
    }
    if (!emitting && ages.empty()) playing = false;
}

// A smooth value in [-1, 1] of a point: three crossed sines, each axis its own phases.
static float Drift(Vector3 p, float phase) {
    // The product and the lone sine each stay within -1 and 1, so halving their sum keeps the
    // range.
    return (std::sin(p.x * 1.7f + phase) * std::cos(p.y * 1.3f - phase * 0.7f) +
            std::sin(p.z * 1.1f + p.x * 0.5f + phase * 1.3f)) *
           0.5f;
}

Vector3 ParticleSystem::ModuleVelocity(const Age& a) const {
    Vector3 velocity = a.velocity;
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    if (velocityOverLifetime.enabled) {
        // A velocity of 5 on x with a modifier of 2 and a module x of 1 gives 5 * 2 + 1 = 11.
        velocity *= velocityOverLifetime.speedModifier.Evaluate();
        Vector3 extra(velocityOverLifetime.x.Evaluate(), velocityOverLifetime.y.Evaluate(),
                      velocityOverLifetime.z.Evaluate());
        // The module's space may differ from the simulation's: turn its velocity into it.
        const bool moduleWorld = velocityOverLifetime.space == ParticleSystemSimulationSpace::World;
        if (moduleWorld && !world) extra = transform()->InverseTransformDirection(extra);
        if (!moduleWorld && world) extra = transform()->TransformDirection(extra);
        velocity += extra;
    }
    if (noise.enabled) {
        const float f = std::max(noise.frequency, 0.0f);
        const float t = float(playTime) * noise.scrollSpeed.Evaluate();
        const Vector3 at = a.position * f;
        const Vector3 strength =
            noise.separateAxes
                ? Vector3(noise.strengthX.Evaluate(), noise.strengthY.Evaluate(), noise.strengthZ.Evaluate())
                : Vector3::one * noise.strength.Evaluate();
        // The shifted phases keep the three axes from drifting in step.
        velocity += Vector3(Drift(at, t) * strength.x, Drift(at, t + 2.1f) * strength.y,
                            Drift(at, t + 4.2f) * strength.z);
    }
    return velocity;
}

void ParticleSystem::KeepTrail(Age& a) const {
    a.trail.push_back({a.position, a.age});
    const double keep = std::max(0.0, double(trails.lifetime.Evaluate()));
    // Points are stored by rising age, so the first match starts the part to keep. The point just
    // added has a difference of 0, so there is always a match.
    const auto old = std::find_if(a.trail.begin(), a.trail.end(),
                                  [&](const Age::Passed& p) { return a.age - p.age <= keep; });
    // The newest point past the kept time stays, so the trail reaches its full length.
    if (old != a.trail.begin()) a.trail.erase(a.trail.begin(), std::prev(old));
}

void ParticleSystemRenderer::Reflect(TypeBuilder<ParticleSystemRenderer>& type) {
    type.Base<Renderer>()
        .Field("renderMode", &ParticleSystemRenderer::renderMode)
        .Field("trailMaterial", &ParticleSystemRenderer::trailMaterial)
        .Field("lengthScale", &ParticleSystemRenderer::lengthScale)
        .Field("velocityScale", &ParticleSystemRenderer::velocityScale)
        .Field("maxParticleSize", &ParticleSystemRenderer::maxParticleSize);
}

// Registers the settings and two methods by name; live particles, clocks and play flags are left
// out.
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
