/*
 * Binds the traffic's C++ types to the names they are stored under. RegisterTrafficTypes is the
 * entry: it brings in the scene types, names the enumerations, adds the tags, then registers the
 * records named under an owner and after them the owners and the remaining types. Several strings
 * give TrafficManager as the owner although the code reaches the type through TrafficEnums or
 * TrafficSettings; the string is what counts for stored data, so moving a type in C++ need not
 * change it.
 */
#include "traffic/RegisterTrafficTypes.h"

#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/Tags.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/StaticSpawnTrafficVehicle.h"
#include "traffic/TrafficAudioController.h"
#include "traffic/TrafficIntersection.h"
#include "traffic/TrafficLights.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficSensor.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehicleAIReferencer.h"
#include "traffic/TrafficVehiclesBuilder.h"
#include "traffic/TrafficWheelData.h"
#include "world/NPCBuilder.h"

namespace Orvex {

namespace {

using VehicleCategory = TrafficEnums::VehicleCategory;
using Direction = TrafficEnums::Direction;
using RightOfWay = TrafficEnums::RightOfWay;
using SensorTypes = TrafficEnums::SensorTypes;

// Names and enumerators are paired by hand: a new enumerator needs its own Value line here, and
// renaming one in C++ leaves its stored name as it was.
void RegisterEnums(TypeRegistry& registry) {
    using VehicleType = StaticSpawnTrafficVehicle::VehicleType;
    // Truck is 1 here but 32 in VehicleCategory; a spawner has a field of each type, so the two
    // must not be mixed up.
    registry.Enum<VehicleType>("Orvex.StaticSpawnTrafficVehicle.VehicleType")
        .Value("Random", VehicleType::Random)
        .Value("Truck", VehicleType::Truck)
        .Value("Trailer", VehicleType::Trailer);
    // Flags sets this enumeration apart from the others here, because its values combine: Car and
    // Bus together are 8 + 16 = 24. A new category needs an unused power of two, or a mask could
    // not tell it from a combination. A StaticSpawnTrafficVehicle starts at 0, which has no name
    // in this list.
    registry.Enum<VehicleCategory>("Orvex.TrafficManager.VehicleCategory")
        .Value("People", VehicleCategory::People)
        .Value("Bicycles", VehicleCategory::Bicycles)
        .Value("Motorcycle", VehicleCategory::Motorcycle)
        .Value("Car", VehicleCategory::Car)
        .Value("Bus", VehicleCategory::Bus)
        .Value("Truck", VehicleCategory::Truck)
        .Value("SemiTruck", VehicleCategory::SemiTruck)
        .Value("MultiTrailerTruck", VehicleCategory::MultiTrailerTruck)
        .Value("Train", VehicleCategory::Train)
        .Value("Tram", VehicleCategory::Tram)
        .Value("Agricultural", VehicleCategory::Agricultural)
        .Value("Construction", VehicleCategory::Construction)
        .Value("Industrial", VehicleCategory::Industrial)
        .Value("Boats", VehicleCategory::Boats)
        .Value("Ships", VehicleCategory::Ships)
        .Value("Parachute", VehicleCategory::Parachute)
        .Value("Balloons", VehicleCategory::Balloons)
        .Value("Planes", VehicleCategory::Planes)
        .Value("Police", VehicleCategory::Police)
        .Value("Ambulance", VehicleCategory::Ambulance)
        .Value("FireTruck", VehicleCategory::FireTruck)
        .Flags();
    registry.Enum<Direction>("Orvex.TrafficManager.Direction")
        .Value("Straight", Direction::Straight)
        .Value("Left", Direction::Left)
        .Value("Right", Direction::Right);
    // The numbers matter beyond storage: TrafficIntersection sorts roads by them in ascending
    // order, so Lower (-1) goes before Default (0), Same (1) and Higher (2).
    registry.Enum<RightOfWay>("Orvex.TrafficManager.RightOfWay")
        .Value("Lower", RightOfWay::Lower)
        .Value("Default", RightOfWay::Default)
        .Value("Same", RightOfWay::Same)
        .Value("Higher", RightOfWay::Higher);
    // A value does not follow from its position in this list: AudioSensor is third but has the
    // value 3, not 2, because the numbering skips 2.
    registry.Enum<SensorTypes>("Orvex.TrafficManager.SensorTypes")
        .Value("LodSensor", SensorTypes::LodSensor)
        .Value("FrontSensor", SensorTypes::FrontSensor)
        .Value("AudioSensor", SensorTypes::AudioSensor)
        .Value("TrafficSensor", SensorTypes::TrafficSensor)
        .Value("SideSensor", SensorTypes::SideSensor)
        .Value("CrashSensor", SensorTypes::CrashSensor)
        .Value("AlertSensor", SensorTypes::AlertSensor);
    registry.Enum<TrafficRoad::RoadOrientation>("Orvex.TrafficRoad.RoadOrientation")
        .Value("Undefined", TrafficRoad::RoadOrientation::Undefined)
        .Value("StartToEnd", TrafficRoad::RoadOrientation::StartToEnd)
        .Value("EndToStart", TrafficRoad::RoadOrientation::EndToStart);
    // People and Police are also names in VehicleCategory; each enumeration is registered under
    // its own type, which keeps them apart.
    registry.Enum<NPCBuilder::NPCCategory>("Orvex.NPCBuilder.NPCCategory")
        .Value("People", NPCBuilder::NPCCategory::People)
        .Value("Police", NPCBuilder::NPCCategory::Police)
        .Value("Repairman", NPCBuilder::NPCCategory::Repairman)
        .Value("Biker", NPCBuilder::NPCCategory::Biker)
        .Value("Fireman", NPCBuilder::NPCCategory::Fireman)
        .Value("DumpTruck", NPCBuilder::NPCCategory::DumpTruck)
        .Value("Excavator", NPCBuilder::NPCCategory::Excavator)
        .Value("Forklift", NPCBuilder::NPCCategory::Forklift)
        .Value("Grader", NPCBuilder::NPCCategory::Grader)
        .Value("RoadRoller", NPCBuilder::NPCCategory::RoadRoller)
        .Value("Emergency", NPCBuilder::NPCCategory::Emergency);
}

}  // namespace

void RegisterTrafficTypes(TypeRegistry& registry) {
    // The function is passed, not called, which leaves running it to the registry.
    registry.Use(RegisterSceneTypes);
    RegisterEnums(registry);
    // Gets no registry, so its effect lies outside the argument that the other steps fill.
    TrafficManager::AddTags();
    // The first settings group holds trafficVehicleTag, by which TrafficIntersection recognises
    // vehicles; it falls back to a default-constructed group while there is no manager.
    registry.Register<TrafficSettings::TrafficTagsLayersClass>("Orvex.TrafficManager.TrafficTagsLayersClass");
    registry.Register<TrafficSettings::TrafficRoadsClass>("Orvex.TrafficManager.TrafficRoadsClass");
    registry.Register<TrafficSettings::TrafficSpawningClass>("Orvex.TrafficManager.TrafficSpawningClass");
    registry.Register<TrafficSettings::VehicleConfigClass>("Orvex.TrafficManager.VehicleConfigClass");
    registry.Register<TrafficSettings::VehicleSensorsClass>("Orvex.TrafficManager.VehicleSensorsClass");
    registry.Register<TrafficSettings::VehicleOvertakingClass>("Orvex.TrafficManager.VehicleOvertakingClass");
    registry.Register<TrafficSettings::VehicleLightsClass>("Orvex.TrafficManager.VehicleLightsClass");
    registry.Register<TrafficSettings::VehicleAudioClass>("Orvex.TrafficManager.VehicleAudioClass");
    registry.Register<TrafficSettings::VehicleAlertClass>("Orvex.TrafficManager.VehicleAlertClass");
    registry.Register<VehicleEventsClass>("Orvex.TrafficManager.VehicleEventsClass");
    registry.Register<VehiclePossibility>("Orvex.TrafficManager.VehiclePossibility");
    // The string repeats the nesting, owner first. AIState is the record whose
    // detectedObstructions and braking a junction changes to stop a vehicle and let it go.
    registry.Register<TrafficVehicleAI::LodData>("Orvex.TrafficVehicleAI.LodData");
    registry.Register<TrafficVehicleAI::AIConfig>("Orvex.TrafficVehicleAI.AIConfig");
    registry.Register<TrafficVehicleAI::AIDecalsAndPaints>("Orvex.TrafficVehicleAI.AIDecalsAndPaints");
    registry.Register<TrafficVehicleAI::AIState>("Orvex.TrafficVehicleAI.AIState");
    registry.Register<TrafficVehicleAI::AISensors>("Orvex.TrafficVehicleAI.AISensors");
    registry.Register<TrafficVehicleAI::AILights>("Orvex.TrafficVehicleAI.AILights");
    registry.Register<TrafficVehicleAI::AIAudio>("Orvex.TrafficVehicleAI.AIAudio");
    registry.Register<TrafficVehiclesBuilder::BuildedAsset>("Orvex.TrafficVehiclesBuilder.BuildedAsset");
    registry.Register<TrafficLights::TrafficLightProperties>("Orvex.TrafficLights.TrafficLightProperties");
    registry.Register<TrafficLights::TrafficLight>("Orvex.TrafficLights.TrafficLight");
    registry.Register<TrafficLights::TrafficLightGroup>("Orvex.TrafficLights.TrafficLightGroup");
    // The owners follow the records named under them; TrafficLights, for one, comes after its
    // three.
    registry.Register<TrafficManager>("Orvex.TrafficManager");
    registry.Register<TrafficRoad>("Orvex.TrafficRoad");
    registry.Register<TrafficVehicleAI>("Orvex.TrafficVehicleAI");
    registry.Register<TrafficWheelData>("Orvex.TrafficWheelData");
    registry.Register<TrafficVehicleAIReferencer>("Orvex.TrafficVehicleAIReferencer");
    registry.Register<TrafficSensor>("Orvex.TrafficSensor");
    registry.Register<TrafficAudioController>("Orvex.TrafficAudioController");
    registry.Register<TrafficVehiclesBuilder>("Orvex.TrafficVehiclesBuilder");
    // The string names the type only. Its fields are named in PlayerInTraffic::Reflect, so a new
    // member has to be listed there too before it is reflected.
    registry.Register<PlayerInTraffic>("Orvex.PlayerInTraffic");
    registry.Register<TrafficIntersection>("Orvex.TrafficIntersection");
    registry.Register<TrafficLights>("Orvex.TrafficLights");
    // Its vehicleCategory and vehicleType fields use enumerations that RegisterEnums has already
    // named by this point.
    registry.Register<StaticSpawnTrafficVehicle>("Orvex.StaticSpawnTrafficVehicle");
}

}  // namespace Orvex
