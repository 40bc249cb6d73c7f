/*
 * Turns trigger events into what player trucks and traffic vehicles know about their surroundings.
 * Awake prepares a sensor according to its type and the manager's settings, or default settings
 * when there is no manager. After that, an event goes to the player handlers if vehicleController
 * is set and to the vehicle handlers otherwise. Enter handlers add to sets held by the truck or
 * the vehicle, or tell the vehicle to stop; exit handlers undo this, so a change to one side
 * usually needs its match in the other.
 */
#include "traffic/TrafficSensor.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehicleAIReferencer.h"

namespace Orvex {

namespace {

using Role = TrafficEnums::SensorTypes;

// The vehicle a collider belongs to: tagged as a traffic vehicle, with a referencer naming it.
Ref<TrafficVehicleAI> VehicleOf(const Ref<Physics::Collider>& other,
                                const TrafficManager::TrafficTagsLayersClass& tags) {
    // The tag is checked before the component lookup, so other colliders are dismissed early. The
    // result is null for a wrong tag, a missing referencer or a referencer that names no vehicle,
    // and callers must test it.
    if (!other->gameObject()->CompareTag(tags.trafficVehicleTag)) return {};
    const Ref<TrafficVehicleAIReferencer> referencer =
        other->gameObject()->GetComponent<TrafficVehicleAIReferencer>();
    return referencer ? referencer->trafficVehicleAI : Ref<TrafficVehicleAI>();
}

bool IsPlayer(const Ref<Physics::Collider>& other, const TrafficManager::TrafficTagsLayersClass& tags) {
    return other->gameObject()->CompareTag(tags.playerTag) ||
           other->gameObject()->CompareTag(tags.otherPlayerTag);
}

// The marker of a player truck's collider: on the collider's object or above it.
Ref<PlayerInTraffic> PlayerOf(const Ref<Physics::Collider>& other) {
    // The walk starts at the collider's own object and climbs to the root, so the nearest marker
    // wins.
    for (Ref<Transform> at = other->transform(); at; at = at->parent())
        if (const Ref<PlayerInTraffic> player = at->gameObject()->GetComponent<PlayerInTraffic>())
            return player;
    return {};
}

const TrafficManager::TrafficTagsLayersClass& Tags() {
    // Static, because the function returns a reference and a local fallback would be gone by the
    // time the caller reads it.
    static const TrafficManager::TrafficTagsLayersClass defaults;
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    return manager ? manager->tagsAndLayers() : defaults;
}

}  // namespace

void TrafficSensor::Reflect(TypeBuilder<TrafficSensor>& type) {
    type.Base<Behaviour>()
        .Field("trafficVehicleAI", &TrafficSensor::trafficVehicleAI)
        .Field("vehicleController", &TrafficSensor::vehicleController)
        .Field("sensorType", &TrafficSensor::sensorType)
        .Field("lodNumber", &TrafficSensor::lodNumber);
}

// Settings are copied or applied here once; a sensor does not follow later changes to radii,
// offsets or distances. The tags, in contrast, are looked up again at each event.
void TrafficSensor::Awake() {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    triggerCollider = gameObject()->GetComponent<Physics::Collider>();
    gameObject()->SetLayer(manager ? manager->tagsAndLayers().trafficVehiclesLayer
                                   : TrafficManager::TrafficTagsLayersClass().trafficVehiclesLayer);
    const TrafficSettings::TrafficSpawningClass spawning =
        manager ? manager->trafficSpawning : TrafficSettings::TrafficSpawningClass();
    const TrafficSettings::VehicleSensorsClass sensors =
        manager ? manager->vehicleSensors : TrafficSettings::VehicleSensorsClass();
    const Ref<Physics::SphereCollider> sphere = gameObject()->GetComponent<Physics::SphereCollider>();
    switch (sensorType) {
        case Role::SideSensor:
            // The side comes from the object's name, and the test is case-sensitive: any name that
            // does not begin with "Right" counts as the left side.
            rightSideSensor = gameObject()->name().starts_with("Right");
            break;
        case Role::TrafficSensor:
            if (!vehicleController) break;
            // The sensor registers itself with its truck, so the truck can reach it without a
            // search.
            vehicleController->trafficSensor = Ref<TrafficSensor>(this);
            transform()->SetLocalPosition(Vector3::forward * spawning.spawnAreaOffset);
            if (sphere) sphere->SetRadius(spawning.spawnArea);
            break;
        case Role::LodSensor: {
            if (!vehicleController) break;
            const std::string& name = gameObject()->name();
            const std::size_t at = name.find("LOD ");
            int level = -1;
            if (at != std::string::npos) {
                try {
                    // For "LOD 2" the text is found at 0, so parsing starts at 4 and yields 2.
                    // Digits followed by other text still parse; text without a leading number, or
                    // a number too large for an int, throws and ends as -1.
                    level = std::stoi(name.substr(at + 4));
                } catch (const std::exception&) {
                    level = -1;
                }
            }
            // With three distances, levels 0 to 2 pass. Anything else clears lodValid, which the
            // enter and exit handlers check before they use lodNumber as an index.
            if (level < 0 || level >= int(sensors.vehicleLODDistances.size())) {
                lodValid = false;
                Log::Error("Traffic", "The level-of-detail sensor " + name +
                                          " names no level of the traffic's level distances; it stays idle");
                break;
            }
            lodNumber = level;
            vehicleController->lodSensors.push_back(Ref<TrafficSensor>(this));
            if (sphere) sphere->SetRadius(float(sensors.vehicleLODDistances[std::size_t(level)]));
            break;
        }
        case Role::FrontSensor:
            if (!vehicleController || !triggerCollider) break;
            // The parent is scaled, and the sensor stretches with it as its child. Only z changes,
            // to the distance of level 0; x and y keep their values, and an empty distance list
            // leaves z alone as well.
            if (const Ref<Transform> parent = transform()->parent()) {
                Vector3 scale = parent->localScale();
                scale.z =
                    sensors.vehicleLODDistances.empty() ? scale.z : float(sensors.vehicleLODDistances[0]);
                parent->SetLocalScale(scale);
            }
            break;
        default:
            break;
    }
}

void TrafficSensor::OnTriggerEnter(Ref<Physics::Collider> other) {
    if (!other) return;
    // A sensor with both links set acts as a player's sensor, since vehicleController is tested
    // first.
    if (vehicleController)
        PlayerEnter(other);
    else
        VehicleEnter(other);
}

void TrafficSensor::OnTriggerExit(Ref<Physics::Collider> other) {
    // Neither exit handler has a case for audio sensors, so they leave before any tag lookup.
    if (!other || sensorType == Role::AudioSensor) return;
    if (vehicleController)
        PlayerExit(other);
    else
        VehicleExit(other);
}

void TrafficSensor::PlayerEnter(const Ref<Physics::Collider>& other) {
    const TrafficManager::TrafficTagsLayersClass& tags = Tags();
    const Ref<TrafficVehicleAI> vehicle = VehicleOf(other, tags);
    const Ref<GameObject> truck = vehicleController->gameObject();
    switch (sensorType) {
        case Role::LodSensor:
            // A vehicle may have fewer levels than the settings: one with two lodData entries
            // ignores a sensor of level 2.
            if (!vehicle || !lodValid || lodNumber >= int(vehicle->lodData.size())) return;
            // The set changes before UpdateLOD runs, so the update already sees the new player.
            // PlayerExit keeps the same order.
            vehicle->lodData[std::size_t(lodNumber)].detectedPlayers.insert(truck);
            vehicle->UpdateLOD(-1);
            return;
        case Role::TrafficSensor:
            if (vehicle) {
                vehicle->aiState.detectedPlayers.insert(truck);
            } else if (IsPlayer(other, tags)) {
                const Ref<PlayerInTraffic> player = PlayerOf(other);
                // The truck's own colliders can lie inside its sensor; without this test it would
                // list itself as a detected player.
                if (!player || player == vehicleController) return;
                // The meeting is recorded on both trucks, so each knows of the other whichever
                // sensor noticed it. PlayerExit removes both entries.
                vehicleController->detectedPlayers.insert(player);
                player->detectedPlayers.insert(vehicleController);
            }
            return;
        case Role::FrontSensor:
            if (vehicle) vehicleController->trafficVehiclesInFront.insert(vehicle);
            return;
        case Role::AlertSensor:
            // Only vehicles turned more than 90 degrees from the truck qualify: an oncoming one at
            // about 180 does, one driving the same way at 10 does not. The latest to enter
            // replaces the one before.
            if (vehicle &&
                Quaternion::Angle(truck->transform()->rotation(), vehicle->transform()->rotation()) > 90.0f)
                vehicleController->availableResponderForAlert = vehicle;
            return;
        default:
            return;
    }
}

void TrafficSensor::PlayerExit(const Ref<Physics::Collider>& other) {
    const TrafficManager::TrafficTagsLayersClass& tags = Tags();
    const Ref<TrafficVehicleAI> vehicle = VehicleOf(other, tags);
    const Ref<GameObject> truck = vehicleController->gameObject();
    switch (sensorType) {
        case Role::LodSensor:
            if (!vehicle || !lodValid || lodNumber >= int(vehicle->lodData.size())) return;
            // The level is worked out again only when the truck was really listed, which spares an
            // update for vehicles that were never recorded.
            if (vehicle->lodData[std::size_t(lodNumber)].detectedPlayers.erase(truck) > 0)
                vehicle->UpdateLOD(-1);
            return;
        case Role::TrafficSensor:
            if (vehicle) {
                vehicle->aiState.detectedPlayers.erase(truck);
            } else if (IsPlayer(other, tags)) {
                const Ref<PlayerInTraffic> player = PlayerOf(other);
                if (!player || player == vehicleController) return;
                vehicleController->detectedPlayers.erase(player);
                player->detectedPlayers.erase(vehicleController);
            }
            return;
        case Role::FrontSensor:
            if (vehicle) vehicleController->trafficVehiclesInFront.erase(vehicle);
            return;
        case Role::AlertSensor:
            // A vehicle that has already been replaced as responder may leave later, and must not
            // clear its successor.
            if (vehicle && vehicleController->availableResponderForAlert == vehicle)
                vehicleController->availableResponderForAlert = {};
            return;
        default:
            return;
    }
}

void TrafficSensor::VehicleEnter(const Ref<Physics::Collider>& other) {
    if (!trafficVehicleAI || trafficVehicleAI->aiConfig.isStatic) return;
    const TrafficManager::TrafficTagsLayersClass& tags = Tags();
    const bool player = IsPlayer(other, tags);
    const bool tagged = other->gameObject()->CompareTag(tags.trafficVehicleTag);
    switch (sensorType) {
        case Role::FrontSensor:
            // Players and obstructions stop the vehicle too, and for an obstruction without the
            // vehicle tag the second argument is null. The collider is passed along so that Move
            // can be given the same one on exit.
            if (player || tagged || other->gameObject()->CompareTag(tags.trafficObstructionTag))
                trafficVehicleAI->Stop(other, VehicleOf(other, tags));
            return;
        case Role::SideSensor: {
            const Ref<TrafficVehicleAI> vehicle = VehicleOf(other, tags);
            // The vehicle's own body and its coupled trailer travel beside the sensor and would
            // otherwise block that side all the time.
            const bool neighbour =
                vehicle && vehicle != trafficVehicleAI && vehicle != trafficVehicleAI->trailer;
            if (!player && !neighbour) return;
            // A reference, so that the insert reaches the vehicle's state and not a copy. The key
            // is the collider's object, not the vehicle, and VehicleExit erases by the same key.
            auto& side = rightSideSensor ? trafficVehicleAI->aiState.detectedVehiclesRightSide
                                         : trafficVehicleAI->aiState.detectedVehiclesLeftSide;
            side.insert(other->gameObject());
            return;
        }
        default:
            return;
    }
}

void TrafficSensor::VehicleExit(const Ref<Physics::Collider>& other) {
    if (!trafficVehicleAI || trafficVehicleAI->aiConfig.isStatic) return;
    const TrafficManager::TrafficTagsLayersClass& tags = Tags();
    const bool player = IsPlayer(other, tags);
    const bool tagged = other->gameObject()->CompareTag(tags.trafficVehicleTag);
    switch (sensorType) {
        case Role::FrontSensor:
            if (player || tagged || other->gameObject()->CompareTag(tags.trafficObstructionTag))
                trafficVehicleAI->Move(other, VehicleOf(other, tags));
            return;
        case Role::SideSensor: {
            // Wider than the test on entry: the tag alone is enough, so an entry is still removed
            // if the other vehicle has become this one's trailer meanwhile. Erasing an object that
            // was never listed changes nothing.
            if (!player && !tagged) return;
            auto& side = rightSideSensor ? trafficVehicleAI->aiState.detectedVehiclesRightSide
                                         : trafficVehicleAI->aiState.detectedVehiclesLeftSide;
            side.erase(other->gameObject());
            return;
        }
        default:
            return;
    }
}

}  // namespace Orvex
