/*
 * Lists the fields of the particle modules for reflection, tying a text name to a member pointer
 * for each. The two value types, MinMaxCurve and MinMaxGradient, describe themselves first, and
 * the modules then register members of those types as single fields. ParticleSystem::Reflect
 * registers the modules in the same way, which makes a tree of system, module, value and number.
 * Nothing is computed or checked here; ranges are enforced where the simulation reads the values.
 */
#include "engine/render/ParticleModules.h"

#include "engine/scene/Reflection.h"

// The constant and both ends of the range are registered whatever the mode, so the mode decides
// which of them Evaluate reads.
void MinMaxCurve::Reflect(TypeBuilder<MinMaxCurve>& type) {
    type.Field("mode", &MinMaxCurve::mode)
        .Field("constant", &MinMaxCurve::constant)
        .Field("constantMin", &MinMaxCurve::constantMin)
        .Field("constantMax", &MinMaxCurve::constantMax)
        .Field("curveMultiplier", &MinMaxCurve::curveMultiplier);
}

// Follows the pattern of MinMaxCurve: the mode picks between `color` and the pair, and all three
// colours are registered.
void MinMaxGradient::Reflect(TypeBuilder<MinMaxGradient>& type) {
    type.Field("mode", &MinMaxGradient::mode)
        .Field("color", &MinMaxGradient::color)
        .Field("colorMin", &MinMaxGradient::colorMin)
        .Field("colorMax", &MinMaxGradient::colorMax);
}

// Holds plain numbers and flags next to curves and a gradient; a start value such as startSize is
// thus a nested value with its own mode, not a bare number.
void ParticleMainModule::Reflect(TypeBuilder<ParticleMainModule>& type) {
    type.Field("duration", &ParticleMainModule::duration)
        .Field("loop", &ParticleMainModule::loop)
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startRotation", &ParticleMainModule::startRotation)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("simulationSpeed", &ParticleMainModule::simulationSpeed)
        .Field("useUnscaledTime", &ParticleMainModule::useUnscaledTime)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("maxParticles", &ParticleMainModule::maxParticles);
}

// Both rates are curves, and a negative result counts as zero when the system steps.
void ParticleEmissionModule::Reflect(TypeBuilder<ParticleEmissionModule>& type) {
    type.Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("rateOverDistance", &ParticleEmissionModule::rateOverDistance);
}

// The angle is in degrees, and the rotation is a set of Euler angles that turns both the start
// place and the direction.
void ParticleShapeModule::Reflect(TypeBuilder<ParticleShapeModule>& type) {
    type.Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("arc", &ParticleShapeModule::arc)
        .Field("position", &ParticleShapeModule::position)
        .Field("rotation", &ParticleShapeModule::rotation)
        .Field("scale", &ParticleShapeModule::scale);
}

// Each axis is a curve of its own, so one may be a range while the others stay constant.
void ParticleVelocityOverLifetimeModule::Reflect(TypeBuilder<ParticleVelocityOverLifetimeModule>& type) {
    type.Field("enabled", &ParticleVelocityOverLifetimeModule::enabled)
        .Field("x", &ParticleVelocityOverLifetimeModule::x)
        .Field("y", &ParticleVelocityOverLifetimeModule::y)
        .Field("z", &ParticleVelocityOverLifetimeModule::z)
        .Field("radial", &ParticleVelocityOverLifetimeModule::radial)
        .Field("speedModifier", &ParticleVelocityOverLifetimeModule::speedModifier)
        .Field("space", &ParticleVelocityOverLifetimeModule::space);
}

// The single strength and the three per-axis ones are all registered; separateAxes selects which
// set is read.
void ParticleNoiseModule::Reflect(TypeBuilder<ParticleNoiseModule>& type) {
    type.Field("enabled", &ParticleNoiseModule::enabled)
        .Field("separateAxes", &ParticleNoiseModule::separateAxes)
        .Field("strength", &ParticleNoiseModule::strength)
        .Field("strengthX", &ParticleNoiseModule::strengthX)
        .Field("strengthY", &ParticleNoiseModule::strengthY)
        .Field("strengthZ", &ParticleNoiseModule::strengthZ)
        .Field("frequency", &ParticleNoiseModule::frequency);
}

// The ratio is a plain float because it is a share of the particles, not a value each one
// evaluates.
void ParticleTrailModule::Reflect(TypeBuilder<ParticleTrailModule>& type) {
    type.Field("enabled", &ParticleTrailModule::enabled)
        .Field("ratio", &ParticleTrailModule::ratio)
        .Field("lifetime", &ParticleTrailModule::lifetime)
        .Field("widthOverTrail", &ParticleTrailModule::widthOverTrail)
        .Field("dieWithParticles", &ParticleTrailModule::dieWithParticles);
}

// Two of these fields are curves, while collidesWith is a plain unsigned 32-bit number.
void ParticleCollisionModule::Reflect(TypeBuilder<ParticleCollisionModule>& type) {
    type.Field("enabled", &ParticleCollisionModule::enabled)
        .Field("dampen", &ParticleCollisionModule::dampen)
        .Field("bounce", &ParticleCollisionModule::bounce)
        .Field("collidesWith", &ParticleCollisionModule::collidesWith);
}
