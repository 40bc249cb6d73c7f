/*
 * Tells the type registry the names and fields of the world's enums, records and components.
 * RegisterWorldTypes is the entry point: it brings in the scene types, calls
 * RegisterAuthoringTypes midway and RegisterSkyTypes last. Enums are spelled out here value by
 * value, while types such as LightTriggerer list their fields in their own Reflect method. Nested
 * enums and records are registered before the type that owns them. The Utils types may already
 * have been registered elsewhere, so each of those is looked up first.
 */
#include "world/RegisterWorldTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "engine/sky/RegisterSkyTypes.h"
#include "foundation/Utils.h"
#include "world/ChunkController.h"
#include "world/EnvironmentSounds.h"
#include "world/FireworkSpawner.h"
#include "world/GraffitiColorer.h"
#include "world/LightTriggerer.h"
#include "world/Lightning.h"
#include "world/LookAtCamera.h"
#include "world/MapMaterials.h"
#include "world/MarkerController.h"
#include "world/ObjectStepper.h"
#include "world/RainDropParticle.h"
#include "world/Rotator.h"
#include "world/ScriptData.h"
#include "world/SectorController.h"
#include "world/SkyValues.h"
#include "world/StaticSpawnWorld.h"
#include "world/Stepper.h"
#include "world/TagData.h"
#include "world/TagDataGroup.h"
#include "world/TagModule.h"
#include "world/TrafficSign.h"
#include "world/Transformer.h"
#include "world/WorldBuilder.h"
#include "world/WorldManager.h"

namespace Orvex {

namespace {

// The world-building tool's records, kept in the world builder's stored data.
void RegisterAuthoringTypes(TypeRegistry& registry) {
    // The tool's switches live with the other helpers; whoever registers first names them.
    if (!registry.FindEnum(typeid(Utils::EngineBool)))
        registry.Enum<Utils::EngineBool>("Orvex.Utils.EngineBool")
            .Value("Undefined", Utils::EngineBool::Undefined)
            .Value("False", Utils::EngineBool::False)
            .Value("True", Utils::EngineBool::True);
    // The check goes by C++ type, not by the registered string, so an entry made earlier under
    // another string is kept as it is.
    if (!registry.FindEnum(typeid(Utils::EngineShadow)))
        registry.Enum<Utils::EngineShadow>("Orvex.Utils.EngineShadow")
            .Value("Undefined", Utils::EngineShadow::Undefined)
            .Value("Off", Utils::EngineShadow::Off)
            .Value("On", Utils::EngineShadow::On)
            .Value("TwoSided", Utils::EngineShadow::TwoSided)
            .Value("ShadowsOnly", Utils::EngineShadow::ShadowsOnly);
    // The strings repeat the enumerators by hand, so renaming one in code does not change its
    // registered name, and a new enumerator needs its own Value line.
    if (!registry.FindEnum(typeid(Utils::EngineColliders)))
        registry.Enum<Utils::EngineColliders>("Orvex.Utils.EngineColliders")
            .Value("Undefined", Utils::EngineColliders::Undefined)
            .Value("Mesh", Utils::EngineColliders::Mesh)
            .Value("Convex_Mesh", Utils::EngineColliders::Convex_Mesh)
            .Value("Convex_Mesh_Trigger", Utils::EngineColliders::Convex_Mesh_Trigger)
            .Value("Box", Utils::EngineColliders::Box)
            .Value("Box_Trigger", Utils::EngineColliders::Box_Trigger)
            .Value("Sphere", Utils::EngineColliders::Sphere)
            .Value("Sphere_Trigger", Utils::EngineColliders::Sphere_Trigger)
            .Value("None", Utils::EngineColliders::None);
    // This record's two fields are listed in place through Class instead of in a Reflect method,
    // and the lookup is Find where the enums use FindEnum.
    if (!registry.Find(typeid(Utils::ScriptPropertyData)))
        registry.Class<Utils::ScriptPropertyData>("Orvex.Utils.ScriptPropertyData")
            .Field("name", &Utils::ScriptPropertyData::name)
            .Field("value", &Utils::ScriptPropertyData::value);
    // Registered without a lookup first, unlike the Utils types, so this function counts on being
    // the one that registers TagModule.
    registry.Enum<TagModule>("Orvex.WorldBuilder.TagModule")
        .Value("None", TagModule::None)
        .Value("LOD", TagModule::LOD)
        .Value("RoadStart", TagModule::RoadStart)
        .Value("RoadEnd", TagModule::RoadEnd)
        .Value("TrafficRoad", TagModule::TrafficRoad)
        .Value("FollowLine", TagModule::FollowLine)
        .Value("TrafficLights", TagModule::TrafficLights)
        .Value("TrafficIntersection", TagModule::TrafficIntersection)
        .Value("TrafficObstruction", TagModule::TrafficObstruction)
        .Value("Graffiti", TagModule::Graffiti)
        .Value("MapStart", TagModule::MapStart)
        .Value("MapEnd", TagModule::MapEnd)
        .Value("SectorTrigger", TagModule::SectorTrigger)
        .Value("FakeLight", TagModule::FakeLight)
        .Value("RealLight", TagModule::RealLight)
        .Value("Rotator", TagModule::Rotator)
        .Value("Stepper", TagModule::Stepper)
        .Value("SpawnAnimationGroup", TagModule::SpawnAnimationGroup)
        .Value("SpawnVehicle", TagModule::SpawnVehicle)
        .Value("SpawnNPC", TagModule::SpawnNPC)
        .Value("Details", TagModule::Details);
    // These four strings carry a WorldBuilder prefix although the code here uses the types without
    // that scope; the registered string is independent of where a type is declared.
    registry.Register<LayerLOD>("Orvex.WorldBuilder.LayerLOD");
    registry.Register<ScriptData>("Orvex.WorldBuilder.ScriptData");
    registry.Register<TagData>("Orvex.WorldBuilder.TagData");
    registry.Register<TagDataGroup>("Orvex.WorldBuilder.TagDataGroup");
}

// The time of day, the weather and what follows them.
void RegisterSkyTypes(TypeRegistry& registry) {
    // The namespace must stay: inside this function the plain name means the function itself, not
    // the sky engine's.
    registry.Use(ProceduralSky::RegisterSkyTypes);
    registry.Use(RegisterAudioTypes);
    registry.Enum<SkyValues::Condition>("Orvex.SkyValues.Condition")
        .Value("Clear", SkyValues::Condition::Clear)
        .Value("Rainy", SkyValues::Condition::Rainy)
        .Value("Cloudy", SkyValues::Condition::Cloudy)
        .Value("Foggy", SkyValues::Condition::Foggy)
        .Value("AfterRain", SkyValues::Condition::AfterRain)
        .Value("None", SkyValues::Condition::None);
    registry.Register<WeatherContition>("Orvex.WeatherContition");
    // The nested record, whose name differs by one letter from the EnvironmentSounds component
    // registered below.
    registry.Register<EnvironmentSounds::EnvironmentSound>("Orvex.EnvironmentSounds.EnvironmentSound");
    registry.Register<SkyValues>("Orvex.SkyValues");
    // MapMaterials, Lightning and LookAtCamera are registered with the sky types rather than among
    // the components in RegisterWorldTypes, so a type that seems absent there may be listed here.
    registry.Register<MapMaterials>("Orvex.MapMaterials");
    registry.Register<Lightning>("Orvex.Lightning");
    registry.Register<EnvironmentSounds>("Orvex.EnvironmentSounds");
    registry.Register<RainDropParticle>("Orvex.RainDropParticle");
    registry.Register<LookAtCamera>("Orvex.LookAtCamera");
}

}  // namespace

// Components are simply listed one after another; a new one needs its own Register line here, or
// in RegisterSkyTypes, to be known under its name.
void RegisterWorldTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Enum<StaticSpawnWorld::SpawnType>("Orvex.StaticSpawnWorld.SpawnType")
        .Value("Chunk", StaticSpawnWorld::SpawnType::Chunk)
        .Value("Sector", StaticSpawnWorld::SpawnType::Sector);
    registry.Enum<SectorController::DetailQuality>("Orvex.SectorController.DetailQuality")
        .Value("Low", SectorController::DetailQuality::Low)
        .Value("Medium", SectorController::DetailQuality::Medium)
        .Value("High", SectorController::DetailQuality::High);
    registry.Register<ThemeData>("Orvex.WorldBuilder.ThemeData");
    // Called ahead of WorldBuilder, so the authoring records are in place before the builder whose
    // data holds them.
    RegisterAuthoringTypes(registry);
    registry.Register<ChunkController::RoadData>("Orvex.ChunkController.RoadData");
    registry.Register<WorldBuilder>("Orvex.WorldBuilder");
    // The registered string is TransformAxis while the C++ type is EngineAxis, so a search for one
    // name does not find the other.
    if (!registry.FindEnum(typeid(Utils::EngineAxis)))
        registry.Enum<Utils::EngineAxis>("Orvex.Utils.TransformAxis")
            .Value("Undefined", Utils::EngineAxis::Undefined)
            .Value("X", Utils::EngineAxis::X)
            .Value("Y", Utils::EngineAxis::Y)
            .Value("Z", Utils::EngineAxis::Z)
            .Value("W", Utils::EngineAxis::W);
    registry.Register<LightTriggerer::ColorData>("Orvex.LightTriggerer.ColorData");
    registry.Register<LightTriggerer>("Orvex.LightTriggerer");
    registry.Register<GraffitiColorer>("Orvex.GraffitiColorer");
    registry.Register<Rotator>("Orvex.Rotator");
    registry.Register<TrafficSign>("Orvex.TrafficSign");
    registry.Register<FireworkSpawner>("Orvex.FireworkSpawner");
    registry.Register<MarkerController>("Orvex.MarkerController");
    registry.Register<ObjectStepper>("Orvex.ObjectStepper");
    registry.Register<Stepper>("Orvex.Stepper");
    registry.Register<Transformer::TransformerData>("Orvex.Transformer.TransformerData");
    registry.Register<Transformer>("Orvex.Transformer");
    registry.Register<SectorController>("Orvex.SectorController");
    registry.Register<ChunkController>("Orvex.ChunkController");
    registry.Register<StaticSpawnWorld>("Orvex.StaticSpawnWorld");
    registry.Register<WorldManager>("Orvex.WorldManager");
    // This is the local function above, which in turn brings in the sky engine's own types and the
    // audio types.
    RegisterSkyTypes(registry);
}

}  // namespace Orvex
