// The render layer's enums and module records (part of RegisterRenderTypes).
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderEnums.h"
#include "engine/scene/Reflection.h"

// Gives the registry the text names of the render layer's enums and the field lists of its
// particle and bloom records. The single entry point runs two local helpers in a fixed order,
// enums first and then the records. Each helper chains calls that pair a string with a C++
// enumerator or a pointer to a data member, so the strings form a naming layer kept apart from the
// C++ identifiers. Nothing is stored here: the results go into the registry passed by reference,
// and no status is returned.
void RegisterRenderEnumsAndRecords(TypeRegistry& registry);

namespace {
// Each `Value` call ties a text to an enumerator by its C++ name, not by its number, so reordering
// an enum in its header leaves these pairs intact. A new enumerator needs its own `Value` line,
// because nothing here walks the enum. Changing a string changes the name that text data has to
// use, even when the C++ side stays the same.
void RegisterEnums(TypeRegistry& registry) {
    // The string and the enumerator are separate arguments: "TwoSided" is paired with
    // ShadowCastingMode::TwoSided only because this line says so, and the compiler checks just the
    // second of the two.
    registry.Enum<ShadowCastingMode>("ShadowCastingMode")
        .Value("Off", ShadowCastingMode::Off)
        .Value("On", ShadowCastingMode::On)
        .Value("TwoSided", ShadowCastingMode::TwoSided)
        .Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
    // Value texts need to be unique only inside their own enum. "Off" and "BlendProbes" appear
    // both here and in LightProbeUsage, where they are paired with different C++ constants.
    registry.Enum<ReflectionProbeUsage>("ReflectionProbeUsage")
        .Value("Off", ReflectionProbeUsage::Off)
        .Value("BlendProbes", ReflectionProbeUsage::BlendProbes)
        .Value("BlendProbesAndSkybox", ReflectionProbeUsage::BlendProbesAndSkybox)
        .Value("Simple", ReflectionProbeUsage::Simple);
    registry.Enum<LightProbeUsage>("LightProbeUsage")
        .Value("Off", LightProbeUsage::Off)
        .Value("BlendProbes", LightProbeUsage::BlendProbes)
        .Value("UseProxyVolume", LightProbeUsage::UseProxyVolume)
        .Value("CustomProvided", LightProbeUsage::CustomProvided);
    registry.Enum<CameraClearFlags>("CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    registry.Enum<LightType>("LightType")
        .Value("Spot", LightType::Spot)
        .Value("Directional", LightType::Directional)
        .Value("Point", LightType::Point)
        .Value("Area", LightType::Area);
    // The value for no shadows is spelled "None" here, while ShadowCastingMode spells its own
    // "Off". The two texts cannot be swapped, since neither enum lists the other's word.
    registry.Enum<LightShadows>("LightShadows")
        .Value("None", LightShadows::None)
        .Value("Hard", LightShadows::Hard)
        .Value("Soft", LightShadows::Soft);
    // This enum and ReflectionProbeRefreshMode below are registered separately and share no value
    // texts, so a text that belongs to one has no pair in the other.
    registry.Enum<ReflectionProbeMode>("ReflectionProbeMode")
        .Value("Baked", ReflectionProbeMode::Baked)
        .Value("Realtime", ReflectionProbeMode::Realtime)
        .Value("Custom", ReflectionProbeMode::Custom);
    registry.Enum<ReflectionProbeRefreshMode>("ReflectionProbeRefreshMode")
        .Value("OnAwake", ReflectionProbeRefreshMode::OnAwake)
        .Value("EveryFrame", ReflectionProbeRefreshMode::EveryFrame)
        .Value("ViaScripting", ReflectionProbeRefreshMode::ViaScripting);
    registry.Enum<WrapMode>("WrapMode")
        .Value("Once", WrapMode::Once)
        .Value("Loop", WrapMode::Loop)
        .Value("PingPong", WrapMode::PingPong)
        .Value("ClampForever", WrapMode::ClampForever);
    // The C++ enum is nested in ParticleSystemRenderer, but its registered name is one flat word.
    // Moving or renaming the nested type only touches the C++ side of these lines, as long as the
    // string is kept.
    registry.Enum<ParticleSystemRenderer::RenderMode>("ParticleSystemRenderMode")
        .Value("Billboard", ParticleSystemRenderer::RenderMode::Billboard)
        .Value("Stretch", ParticleSystemRenderer::RenderMode::Stretch)
        .Value("HorizontalBillboard", ParticleSystemRenderer::RenderMode::HorizontalBillboard)
        .Value("VerticalBillboard", ParticleSystemRenderer::RenderMode::VerticalBillboard)
        .Value("Mesh", ParticleSystemRenderer::RenderMode::Mesh);
    registry.Enum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace")
        .Value("Local", ParticleSystemSimulationSpace::Local)
        .Value("World", ParticleSystemSimulationSpace::World)
        .Value("Custom", ParticleSystemSimulationSpace::Custom);
    // "Mesh" is also a value of ParticleSystemRenderMode above. There it belongs to the renderer's
    // mode and here to the shape type, so the enum has to be known before the text means anything.
    registry.Enum<ParticleSystemShapeType>("ParticleSystemShapeType")
        .Value("Sphere", ParticleSystemShapeType::Sphere)
        .Value("Hemisphere", ParticleSystemShapeType::Hemisphere)
        .Value("Cone", ParticleSystemShapeType::Cone)
        .Value("Box", ParticleSystemShapeType::Box)
        .Value("Circle", ParticleSystemShapeType::Circle)
        .Value("Edge", ParticleSystemShapeType::Edge)
        .Value("Rectangle", ParticleSystemShapeType::Rectangle)
        .Value("Mesh", ParticleSystemShapeType::Mesh);
    // MinMaxCurve and MinMaxGradient each have a nested enum called plain `Mode`. The registered
    // names "ParticleSystemCurveMode" and "ParticleSystemGradientMode" keep the two apart, which
    // the bare C++ name could not do.
    registry.Enum<MinMaxCurve::Mode>("ParticleSystemCurveMode")
        .Value("Constant", MinMaxCurve::Mode::Constant)
        .Value("TwoConstants", MinMaxCurve::Mode::TwoConstants);
    registry.Enum<MinMaxGradient::Mode>("ParticleSystemGradientMode")
        .Value("Color", MinMaxGradient::Mode::Color)
        .Value("TwoColors", MinMaxGradient::Mode::TwoColors);
}

// Each `Field` call passes a pointer to a data member, so renaming or removing a member stops this
// code from compiling, while a wrong string goes unnoticed by the compiler. The particle records
// carry a "ParticleSystem." prefix although their C++ types are not nested in that class. Bloom is
// registered without a prefix.
void RegisterModules(TypeRegistry& registry) {
    // The single constant and the min/max pair are all listed whatever `mode` holds. The record's
    // shape therefore stays the same for Constant and TwoConstants, and switching the mode neither
    // adds nor removes a field.
    registry.Class<MinMaxCurve>("ParticleSystem.MinMaxCurve")
        .Field("mode", &MinMaxCurve::mode)
        .Field("constant", &MinMaxCurve::constant)
        .Field("constantMin", &MinMaxCurve::constantMin)
        .Field("constantMax", &MinMaxCurve::constantMax)
        .Field("curveMultiplier", &MinMaxCurve::curveMultiplier);
    // Built like the curve record: `color` and the colorMin/colorMax pair are listed side by side,
    // with `mode` as a field of its own.
    registry.Class<MinMaxGradient>("ParticleSystem.MinMaxGradient")
        .Field("mode", &MinMaxGradient::mode)
        .Field("color", &MinMaxGradient::color)
        .Field("colorMin", &MinMaxGradient::colorMin)
        .Field("colorMax", &MinMaxGradient::colorMax);
    // Unlike the other particle modules registered below, this one lists no "enabled" field, so
    // code that handles modules alike cannot count on finding that name here.
    registry.Class<ParticleMainModule>("ParticleSystem.MainModule")
        .Field("duration", &ParticleMainModule::duration)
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
    registry.Class<ParticleEmissionModule>("ParticleSystem.EmissionModule")
        .Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("rateOverDistance", &ParticleEmissionModule::rateOverDistance);
    registry.Class<ParticleShapeModule>("ParticleSystem.ShapeModule")
        .Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("arc", &ParticleShapeModule::arc)
        .Field("position", &ParticleShapeModule::position)
        .Field("rotation", &ParticleShapeModule::rotation)
        .Field("scale", &ParticleShapeModule::scale);
    registry.Class<ParticleVelocityOverLifetimeModule>("ParticleSystem.VelocityOverLifetimeModule")
        .Field("enabled", &ParticleVelocityOverLifetimeModule::enabled)
        .Field("x", &ParticleVelocityOverLifetimeModule::x)
        .Field("y", &ParticleVelocityOverLifetimeModule::y)
        .Field("z", &ParticleVelocityOverLifetimeModule::z)
        .Field("radial", &ParticleVelocityOverLifetimeModule::radial)
        .Field("speedModifier", &ParticleVelocityOverLifetimeModule::speedModifier)
        .Field("space", &ParticleVelocityOverLifetimeModule::space);
    // The shared `strength` and the three per-axis strengths are all listed regardless of
    // `separateAxes`, so the flag and the values can be set in any combination.
    registry.Class<ParticleNoiseModule>("ParticleSystem.NoiseModule")
        .Field("enabled", &ParticleNoiseModule::enabled)
        .Field("separateAxes", &ParticleNoiseModule::separateAxes)
        .Field("strength", &ParticleNoiseModule::strength)
        .Field("strengthX", &ParticleNoiseModule::strengthX)
        .Field("strengthY", &ParticleNoiseModule::strengthY)
        .Field("strengthZ", &ParticleNoiseModule::strengthZ)
        .Field("frequency", &ParticleNoiseModule::frequency);
    registry.Class<ParticleTrailModule>("ParticleSystem.TrailModule")
        .Field("enabled", &ParticleTrailModule::enabled)
        .Field("ratio", &ParticleTrailModule::ratio)
        .Field("lifetime", &ParticleTrailModule::lifetime)
        .Field("widthOverTrail", &ParticleTrailModule::widthOverTrail)
        .Field("dieWithParticles", &ParticleTrailModule::dieWithParticles);
    registry.Class<ParticleCollisionModule>("ParticleSystem.CollisionModule")
        .Field("enabled", &ParticleCollisionModule::enabled)
        .Field("dampen", &ParticleCollisionModule::dampen)
        .Field("bounce", &ParticleCollisionModule::bounce)
        .Field("collidesWith", &ParticleCollisionModule::collidesWith);
    // The on/off member is called "active" here, not "enabled" as in the particle modules, and the
    // string follows the C++ member.
    registry.Class<Bloom>("Bloom")
        .Field("active", &Bloom::active)
        .Field("intensity", &Bloom::intensity)
        .Field("scatter", &Bloom::scatter)
        .Field("threshold", &Bloom::threshold)
        .Field("tint", &Bloom::tint);
}
}  // namespace

void RegisterRenderEnumsAndRecords(TypeRegistry& registry) {
    // Enums go first, so their value names are already in the registry when records with members
    // such as `mode` and `shapeType` are described.
    RegisterEnums(registry);
    RegisterModules(registry);
}
