// The stored names of the traffic's components and records.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Text.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficAudioController.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficSensor.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficWheelData.h"

namespace Orvex {

using S = TrafficSettings;

// Each string is the key a value is stored under, and the pointer beside it says which member the
// key belongs to. A member can be renamed freely, but a changed string no longer matches data
// stored under the old one.
void S::TrafficTagsLayersClass::Reflect(TypeBuilder<TrafficTagsLayersClass>& type) {
    using T = TrafficTagsLayersClass;
    // The casts turn both pointers into pointers to members of T. For a member declared in a base
    // class, &T::playerTag has the base's pointer type, and the cast converts it so that the class
    // agrees with the other fields.
    type.Field("playerTag", static_cast<std::string T::*>(&T::playerTag))
        .Field("otherPlayerTag", static_cast<std::string T::*>(&T::otherPlayerTag))
        .Field("trafficVehicleTag", &T::trafficVehicleTag)
        .Field("trafficObstructionTag", &T::trafficObstructionTag)
        .Field("playerLayers", &T::playerLayers)
        .Field("trafficLayer", &T::trafficLayer)
        .Field("trafficVehiclesLayer", &T::trafficVehiclesLayer)
        .Field("trafficTrailerIncludeLayers", &T::trafficTrailerIncludeLayers)
        .Field("trafficCollisionIncludeLayers", &T::trafficCollisionIncludeLayers);
}

// AddTrafficRoadConnections reads autoRoadConnectionRadius at the start of a call, so a new value
// affects the roads joined afterwards and leaves the groups already formed as they are.
void S::TrafficRoadsClass::Reflect(TypeBuilder<TrafficRoadsClass>& type) {
    using T = TrafficRoadsClass;
    type.Field("autoRoadConnectionRadius", &T::autoRoadConnectionRadius)
        .Field("greenLightTime", &T::greenLightTime)
        .Field("yellowLightTime", &T::yellowLightTime)
        .Field("emergencyVehicles", &T::emergencyVehicles);
}

void S::TrafficSpawningClass::Reflect(TypeBuilder<TrafficSpawningClass>& type) {
    using T = TrafficSpawningClass;
    // TrafficSensor::Awake uses spawnArea as the sphere radius of a player's traffic sensor and
    // spawnAreaOffset as its local forward shift. It applies them once, so changing them later
    // does not by itself resize or move a sensor that is already awake.
    type.Field("spawnArea", &T::spawnArea)
        .Field("noSpawnArea", &T::noSpawnArea)
        .Field("spawnAreaOffset", &T::spawnAreaOffset)
        .Field("noSpawnAreaOffset", &T::noSpawnAreaOffset)
        .Field("distanceBetweenVehicles", &T::distanceBetweenVehicles)
        .Field("maxVehicles", &T::maxVehicles)
        .Field("rightLaneVehicleCategories", &T::rightLaneVehicleCategories);
}

void S::VehicleConfigClass::Reflect(TypeBuilder<VehicleConfigClass>& type) {
    using T = VehicleConfigClass;
    // The type of each field comes from its member pointer, so floats, ranges and curves all go
    // through the same Field call, and no type has to be repeated here when a member is declared
    // differently.
    type.Field("randomDefaultSpeedRange", &T::randomDefaultSpeedRange)
        .Field("accelerationCurve", &T::accelerationCurve)
        .Field("decelerationCurve", &T::decelerationCurve)
        .Field("roadCurveSlowDown", &T::roadCurveSlowDown)
        .Field("maxWheelRotation", &T::maxWheelRotation)
        .Field("laneChangeRotation", &T::laneChangeRotation)
        .Field("laneChangeRotationMultiplier", &T::laneChangeRotationMultiplier)
        .Field("laneChangeSpeed", &T::laneChangeSpeed)
        .Field("vehicleMassMultiplier", &T::vehicleMassMultiplier)
        .Field("trailerMassMultiplier", &T::trailerMassMultiplier)
        .Field("wheelSuspensionDistance", &T::wheelSuspensionDistance)
        .Field("minimumColliderHeightBeforeCrash", &T::minimumColliderHeightBeforeCrash)
        .Field("minimumCrashVelocityForSmoke", &T::minimumCrashVelocityForSmoke)
        .Field("brakeTorqueAfterCrash", &T::brakeTorqueAfterCrash);
}

void S::VehicleSensorsClass::Reflect(TypeBuilder<VehicleSensorsClass>& type) {
    using T = VehicleSensorsClass;
    // The position of an entry in vehicleLODDistances is its level number. A sensor object named
    // "LOD 2" takes entry 2 as its radius, and entry 0 also sets the z scale for the player's
    // front sensor. Reordering the list changes the range of each level, and shortening it leaves
    // the sensors of the missing levels idle.
    type.Field("frontSensorMinimumSize", &T::frontSensorMinimumSize)
        .Field("randomFrontSensorSize", &T::randomFrontSensorSize)
        .Field("frontSensorSizeBySpeedMultiplier", &T::frontSensorSizeBySpeedMultiplier)
        .Field("vehicleLODDistances", &T::vehicleLODDistances);
}

void S::VehicleOvertakingClass::Reflect(TypeBuilder<VehicleOvertakingClass>& type) {
    using T = VehicleOvertakingClass;
    // No settings object is needed at this point: a pointer to member names a place inside the
    // class and not a value, so this can run before a manager exists.
    type.Field("minSensorSizeDuringLaneSwitch", &T::minSensorSizeDuringLaneSwitch)
        .Field("returnLaneCheckRange", &T::returnLaneCheckRange)
        .Field("overtakeLaneCheckRange", &T::overtakeLaneCheckRange)
        .Field("overtakeAtSpeedDifference", &T::overtakeAtSpeedDifference)
        .Field("overtakeSpeedIncrease", &T::overtakeSpeedIncrease)
        .Field("overtakeAccelerationIncrease", &T::overtakeAccelerationIncrease)
        .Field("returnDelayRange", &T::returnDelayRange);
}

void S::VehicleLightsClass::Reflect(TypeBuilder<VehicleLightsClass>& type) {
    using T = VehicleLightsClass;
    // These values are held once, in the manager's vehicleLights field. The lamps they concern
    // belong to the single vehicle and are registered in AILights.
    type.Field("signalingRange", &T::signalingRange)
        .Field("signalingMaximumLengths", &T::signalingMaximumLengths)
        .Field("signalingSpeed", &T::signalingSpeed)
        .Field("brakeCheckInterval", &T::brakeCheckInterval);
}

void S::VehicleAudioClass::Reflect(TypeBuilder<VehicleAudioClass>& type) {
    using T = VehicleAudioClass;
    // As with the lights, the shared limits are kept apart from the vehicle's own part, which
    // AIAudio registers as audioController.
    type.Field("passByAudioMinimumSpeed", &T::passByAudioMinimumSpeed)
        .Field("passByAudioMinimumSpeedDifference", &T::passByAudioMinimumSpeedDifference)
        .Field("enableEngineAudio", &T::enableEngineAudio)
        .Field("engineVolumeRange", &T::engineVolumeRange);
}

void S::VehicleAlertClass::Reflect(TypeBuilder<VehicleAlertClass>& type) {
    using T = VehicleAlertClass;
    type.Field("randomAlertDelayRange", &T::randomAlertDelayRange)
        .Field("alertWithHornOverFlash", &T::alertWithHornOverFlash)
        .Field("alertResponseDelay", &T::alertResponseDelay)
        .Field("alertResponseChance", &T::alertResponseChance);
}

// This type is not nested in TrafficSettings, so it is named without the S alias. The manager
// registers its events as vehicleEvents, and the vehicle has a separate field, aiEvents.
void VehicleEventsClass::Reflect(TypeBuilder<VehicleEventsClass>& type) {
    using T = VehicleEventsClass;
    type.Field("onCreate", &T::onCreate)
        .Field("onDestroy", &T::onDestroy)
        .Field("onEnable", &T::onEnable)
        .Field("onDisable", &T::onDisable)
        .Field("onRoadChanged", &T::onRoadChanged)
        .Field("onLaneChanged", &T::onLaneChanged)
        .Field("onSpeedChanged", &T::onSpeedChanged)
        .Field("onCrashed", &T::onCrashed)
        .Field("onBrakeChanged", &T::onBrakeChanged)
        .Field("onSignalingChanged", &T::onSignalingChanged)
        .Field("onHornAlert", &T::onHornAlert)
        .Field("onFlashAlert", &T::onFlashAlert)
        .Field("onCustomizationChanged", &T::onCustomizationChanged);
}

void VehiclePossibility::Reflect(TypeBuilder<VehiclePossibility>& type) {
    type.Field("indices", &VehiclePossibility::indices)
        .Field("possibilities", &VehiclePossibility::possibilities)
        .Field("spawned", &VehiclePossibility::spawned);
}

// Being a member function, this may take the address of private members too, which a free function
// could not. The lists built while running, such as allSegments, groups, groupConnections,
// spawnableRoads and respawnRoads, have no entry here; the road methods fill them.
void TrafficManager::Reflect(TypeBuilder<TrafficManager>& type) {
    using T = TrafficManager;
    // Two keys differ from their members: "managingPlayer" stands for managingTrafficPlayer and
    // "tagsAndLayers" for tagsLayers. Base names the parent type, a call that the plain records in
    // this file do not make.
    type.Base<Behaviour>()
        .Field("managingPlayer", &T::managingTrafficPlayer)
        .Field("enableNightMode", &T::enableNightMode)
        .Field("enableDebug", &T::enableDebug)
        .Field("enablePause", &T::enablePause)
        .Field("enableForcedBrake", &T::enableForcedBrake)
        .Field("enablePlayerCollision", &T::enablePlayerCollision)
        .Field("enableSkins", &T::enableSkins)
        .Field("tagsAndLayers", &T::tagsLayers)
        .Field("trafficConfig", &T::trafficConfig)
        .Field("trafficSpawning", &T::trafficSpawning)
        .Field("vehicleConfig", &T::vehicleConfig)
        .Field("vehicleSensors", &T::vehicleSensors)
        .Field("vehicleOvertaking", &T::vehicleOvertaking)
        .Field("vehicleLights", &T::vehicleLights)
        .Field("vehicleAudio", &T::vehicleAudio)
        .Field("vehicleAlert", &T::vehicleAlert)
        .Field("vehicleEvents", &T::vehicleEvents)
        .Field("intersections", &T::intersections)
        .Field("forceDebugLOD0", &T::forceDebugLOD0);
}

// detectedPlayers is left out on purpose of storage: it is filled and emptied by the
// level-of-detail sensors as colliders enter and leave, so it has meaning only while the game
// runs.
void TrafficVehicleAI::LodData::Reflect(TypeBuilder<LodData>& type) {
    type.Field("name", &LodData::name).Field("objects", &LodData::objects);
}

// isStatic has a wide effect: with it set, the vehicle's own sensors return early from both
// VehicleEnter and VehicleExit, so they neither call Stop or Move nor record neighbours at the
// sides.
void TrafficVehicleAI::AIConfig::Reflect(TypeBuilder<AIConfig>& type) {
    using T = AIConfig;
    type.Field("isStatic", &T::isStatic)
        .Field("isTrailer", &T::isTrailer)
        .Field("category", &T::category)
        .Field("possibility", &T::possibility)
        .Field("trailerPossibility", &T::trailerPossibility)
        .Field("mass", &T::mass)
        .Field("customSpeed", &T::customSpeed)
        .Field("maxSpeed", &T::maxSpeed)
        .Field("accelerationSpeed", &T::accelerationSpeed)
        .Field("decelerationSpeed", &T::decelerationSpeed)
        .Field("wheels", &T::wheels);
}

void TrafficVehicleAI::AIDecalsAndPaints::Reflect(TypeBuilder<AIDecalsAndPaints>& type) {
    type.Field("paintRenderers", &AIDecalsAndPaints::paintRenderers)
        .Field("decalsAndPaints", &AIDecalsAndPaints::decalsAndPaints);
}

// The sets that TrafficSensor keeps in this record, detectedPlayers and the detected vehicles on
// the left and right, have no key here. A new set of that kind needs an entry only if it must be
// stored.
void TrafficVehicleAI::AIState::Reflect(TypeBuilder<AIState>& type) {
    using T = AIState;
    type.Field("emergencyVehicle", &T::emergencyVehicle)
        .Field("crashed", &T::crashed)
        .Field("braking", &T::braking)
        .Field("parked", &T::parked)
        .Field("targetSpeed", &T::targetSpeed)
        .Field("currentOffset", &T::currentOffset)
        .Field("previousOffset", &T::previousOffset)
        .Field("targetOffset", &T::targetOffset)
        .Field("returnDelay", &T::returnDelay)
        .Field("overtaking", &T::overtaking)
        .Field("returning", &T::returning);
}

// The links run both ways: the vehicle names its sensors here, and a sensor names its vehicle
// through trafficVehicleAI. The rightSideSensor of this record is not the flag of the same name in
// TrafficSensor, which is worked out from the object's name.
void TrafficVehicleAI::AISensors::Reflect(TypeBuilder<AISensors>& type) {
    using T = AISensors;
    type.Field("sensors", &T::sensors)
        .Field("frontSensor", &T::frontSensor)
        .Field("rightSideSensor", &T::rightSideSensor)
        .Field("leftSideSensor", &T::leftSideSensor)
        .Field("audioSensor", &T::audioSensor)
        .Field("crashSensor", &T::crashSensor);
}

void TrafficVehicleAI::AILights::Reflect(TypeBuilder<AILights>& type) {
    using T = AILights;
    type.Field("disallowNightLights", &T::disallowNightLights)
        .Field("nightLights", &T::nightLights)
        .Field("flashLights", &T::flashLights)
        .Field("brakeLights", &T::brakeLights)
        .Field("leftSignalLights", &T::leftSignalLights)
        .Field("rightSignalLights", &T::rightSignalLights);
}

void TrafficVehicleAI::AIAudio::Reflect(TypeBuilder<AIAudio>& type) {
    type.Field("audioController", &AIAudio::audioController);
}

void TrafficVehicleAI::Reflect(TypeBuilder<TrafficVehicleAI>& type) {
    using T = TrafficVehicleAI;
    // The records above appear here as single fields, each with its own inner keys, so isStatic
    // belongs under aiConfig. The order of lodData matters: entry i is paired with the sensors
    // whose lodNumber is i. The trailer link that TrafficSensor compares against has no key in
    // this list.
    type.Base<Behaviour>()
        .Field("aiEnabled", &T::aiEnabled)
        .Field("splineController", &T::splineController)
        .Field("vehicleCollider", &T::vehicleCollider)
        .Field("vehicleBody", &T::vehicleBody)
        .Field("vehicleContainer", &T::vehicleContainer)
        .Field("vehicleText", &T::vehicleText)
        .Field("couplePoint", &T::couplePoint)
        .Field("cargoContainer", &T::cargoContainer)
        .Field("driverPosition", &T::driverPosition)
        .Field("crashEffect", &T::crashEffect)
        .Field("lodData", &T::lodData)
        .Field("aiConfig", &T::aiConfig)
        .Field("aiDecalsAndPaints", &T::aiDecalsAndPaints)
        .Field("aiSensors", &T::aiSensors)
        .Field("aiLights", &T::aiLights)
        .Field("aiAudio", &T::aiAudio)
        .Field("aiState", &T::aiState)
        .Field("aiEvents", &T::aiEvents);
}

}  // namespace Orvex
