// The render layer's enums, registered first by RegisterRenderTypes.
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderEnums.h"
#include "engine/scene/TypeRegistryBuilder.h"

// Ties each enumerator to a text name. The names are written by hand, so an enumerator added to a
// header stays unknown to the registry until it gets a line here as well.
void RegisterRenderEnums(TypeRegistry& registry) {
    // Passing the enumerator instead of a number keeps name and value together if the enum is
    // reordered.
    registry.Enum<ShadowCastingMode>("ShadowCastingMode")
        .Value("Off", ShadowCastingMode::Off)
        .Value("On", ShadowCastingMode::On)
        .Value("TwoSided", ShadowCastingMode::TwoSided)
        .Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
    // "Off" and "BlendProbes" appear in other enums too; each chain adds its values to the enum it
    // began with, so they stay apart.
    registry.Enum<ReflectionProbeUsage>("ReflectionProbeUsage")
        .Value("Off", ReflectionProbeUsage::Off)
        .Value("BlendProbes", ReflectionProbeUsage::BlendProbes)
        .Value("BlendProbesAndSkybox", ReflectionProbeUsage::BlendProbesAndSkybox)
        .Value("Simple", ReflectionProbeUsage::Simple);
    // A separate type from ReflectionProbeUsage despite the shared names: value 2 is
    // UseProxyVolume here but BlendProbesAndSkybox there.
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
    registry.Enum<LightShadows>("LightShadows")
        .Value("None", LightShadows::None)
        .Value("Hard", LightShadows::Hard)
        .Value("Soft", LightShadows::Soft);
    // The type of ReflectionProbe's `mode` field, which its Reflect() registers; a new probe
    // starts as Baked.
    registry.Enum<ReflectionProbeMode>("ReflectionProbeMode")
        .Value("Baked", ReflectionProbeMode::Baked)
        .Value("Realtime", ReflectionProbeMode::Realtime)
        .Value("Custom", ReflectionProbeMode::Custom);
    // Goes with the `refreshMode` field in the same way, where the default is OnAwake.
    registry.Enum<ReflectionProbeRefreshMode>("ReflectionProbeRefreshMode")
        .Value("OnAwake", ReflectionProbeRefreshMode::OnAwake)
        .Value("EveryFrame", ReflectionProbeRefreshMode::EveryFrame)
        .Value("ViaScripting", ReflectionProbeRefreshMode::ViaScripting);
    registry.Enum<WrapMode>("WrapMode")
        .Value("Once", WrapMode::Once)
        .Value("Loop", WrapMode::Loop)
        .Value("PingPong", WrapMode::PingPong)
        .Value("ClampForever", WrapMode::ClampForever);
    // This enum is nested in ParticleSystemRenderer, so it gets a longer registered name that says
    // whose mode it is; a bare "RenderMode" would not.
    registry.Enum<ParticleSystemRenderer::RenderMode>("ParticleSystemRenderMode")
        .Value("Billboard", ParticleSystemRenderer::RenderMode::Billboard)
        .Value("Stretch", ParticleSystemRenderer::RenderMode::Stretch)
        .Value("HorizontalBillboard", ParticleSystemRenderer::RenderMode::HorizontalBillboard)
        .Value("VerticalBillboard", ParticleSystemRenderer::RenderMode::VerticalBillboard)
        .Value("Mesh", ParticleSystemRenderer::RenderMode::Mesh);
    // "Custom" is also a ReflectionProbeMode name, again kept apart by the enum it is added to.
    registry.Enum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace")
        .Value("Local", ParticleSystemSimulationSpace::Local)
        .Value("World", ParticleSystemSimulationSpace::World)
        .Value("Custom", ParticleSystemSimulationSpace::Custom);
    // "Mesh" here is a shape, not the "Mesh" render mode registered above.
    registry.Enum<ParticleSystemShapeType>("ParticleSystemShapeType")
        .Value("Sphere", ParticleSystemShapeType::Sphere)
        .Value("Hemisphere", ParticleSystemShapeType::Hemisphere)
        .Value("Cone", ParticleSystemShapeType::Cone)
        .Value("Box", ParticleSystemShapeType::Box)
        .Value("Circle", ParticleSystemShapeType::Circle)
        .Value("Edge", ParticleSystemShapeType::Edge)
        .Value("Rectangle", ParticleSystemShapeType::Rectangle)
        .Value("Mesh", ParticleSystemShapeType::Mesh);
    // The registered name differs from the C++ one, MinMaxCurve::Mode. Text lookups need the
    // string given here, and changing it would break whatever refers to the enum by that name.
    registry.Enum<MinMaxCurve::Mode>("ParticleSystemCurveMode")
        .Value("Constant", MinMaxCurve::Mode::Constant)
        .Value("TwoConstants", MinMaxCurve::Mode::TwoConstants);
    // Both this and the curve's enum are called `Mode` in C++, so their registered names must
    // differ to tell them apart.
    registry.Enum<MinMaxGradient::Mode>("ParticleSystemGradientMode")
        .Value("Color", MinMaxGradient::Mode::Color)
        .Value("TwoColors", MinMaxGradient::Mode::TwoColors);
}
