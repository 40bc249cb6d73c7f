// TrafficVehiclesBuilder::InitializeMod: equips a vehicle template brought in from outside with the
// traffic's extras. A template may lack any part: each missing one is named once and only the
// steps that need it are left out.
#include "engine/assets/Template.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/SyncEnums.h"
#include "traffic/TrafficAudioController.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficSensor.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehiclesBuilder.h"

namespace Orvex {
namespace {

constexpr const char* Tag = "Traffic";

// Names the vehicle through its game object, so the vehicle must not be null; InitializeMod checks
// that before its first use.
void Missing(const Ref<TrafficVehicleAI>& vehicle, const std::string& part) {
    Log::Error(Tag, "The traffic vehicle \"{0}\" has no {1}; the steps that need it are left out",
               vehicle->gameObject()->name(), part);
}

// Accepts an empty parent, so lookups can be chained and a gap higher up simply gives an empty
// result.
Ref<Transform> Child(const Ref<Transform>& parent, const std::string& name) {
    return parent ? parent->Find(name) : Ref<Transform>();
}

// The sensor set's children by name: the front sensor sized and placed from the body box, the
// audio sensor, the side sensors a width and a third out to each side.
void PlaceSensors(const Ref<TrafficVehicleAI>& vehicle, const Ref<GameObject>& sensors, Vector3 box,
                  float sideMultiplier) {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    // These defaults are named locals because the tag below is a reference that may bind to one of
    // them, which therefore has to live until the function ends.
    const TrafficManager::TrafficTagsLayersClass tagDefaults;
    const TrafficManager::VehicleSensorsClass sensorDefaults;
    const std::string& obstructionTag =
        manager ? manager->tagsLayers.trafficObstructionTag : tagDefaults.trafficObstructionTag;
    const float frontDepth =
        manager ? manager->vehicleSensors.frontSensorMinimumSize : sensorDefaults.frontSensorMinimumSize;
    const float w = box.x, h = box.y, d = box.z;
    const Ref<Transform> set = sensors->transform();
    if (const Ref<Transform> front = Child(set, "Front Sensor")) {
        vehicle->aiSensors.frontSensor = front->gameObject();
        // The tag goes on the child because that object holds the trigger; TrafficVehicleAI::Stop
        // recognises another vehicle's sensor by this tag.
        if (front->childCount() > 0)
            front->GetChild(0)->gameObject()->SetTag(obstructionTag);
        else
            Missing(vehicle, "trigger box under \"Front Sensor\"");
        // Places the sensor at the front face of the body box, at half height. A box of 2 by 1.5
        // by 4.5 gives the position (0, 0.75, 2.25) and a width and height of 2 and 1.5. This
        // takes the vehicle's origin to be at the bottom centre of the box.
        front->SetLocalPosition({0.0f, h * 0.5f, d * 0.5f});
        front->SetLocalScale({w, h, frontDepth});
    } else {
        Missing(vehicle, "\"Front Sensor\"");
    }
    if (const Ref<Transform> audio = Child(set, "Audio Sensor"))
        vehicle->aiSensors.audioSensor = audio->gameObject();
    else
        Missing(vehicle, "\"Audio Sensor\"");
    const Ref<Transform> sides = Child(set, "Side Sensors");
    if (!sides) {
        Missing(vehicle, "\"Side Sensors\"");
        return;
    }
    // Finds one side sensor and moves it out to its side; the direction is -1 for left and 1 for
    // right. A missing object and a missing collider are reported alike, and the vehicle's
    // reference is then set to empty.
    const auto side = [&](const char* name, float direction) -> Ref<Physics::BoxCollider> {
        const Ref<Transform> object = Child(sides, name);
        const Ref<Physics::BoxCollider> collider =
            object ? object->GetComponent<Physics::BoxCollider>() : Ref<Physics::BoxCollider>();
        if (!collider) {
            Missing(vehicle, std::string("box collider \"Side Sensors/") + name + "\"");
            return {};
        }
        // With a width of 2 and a multiplier of 1.3 the sensors sit 2.6 to each side. Their length
        // along the vehicle is set separately, by InitializeSideSensors.
        object->SetLocalPosition({direction * w * sideMultiplier, h * 0.5f, 0.0f});
        return collider;
    };
    vehicle->aiSensors.leftSideSensor = side("Left Side Sensor", -1.0f);
    vehicle->aiSensors.rightSideSensor = side("Right Side Sensor", 1.0f);
}

}  // namespace

// The order of the steps matters. The extras' holder comes first because the label, audio and
// sensors are created under it, and the crash sensor is added before step 7 so that it is given
// its driver together with the others.
void TrafficVehiclesBuilder::InitializeMod(Ref<TrafficVehicleAI> vehicleAI, const std::string& objectPath,
                                           const std::string& objectType, bool debugger) {
    (void)objectPath;
    (void)objectType;
    _trafficVehicleAI = vehicleAI;
    if (!vehicleAI) {
        Log::Error(Tag, "InitializeMod was given no traffic vehicle");
        return;
    }
    // 1. The extras' holder.
    Ref<Transform> extras;
    // Without a container the holder stays empty, and each later step that needs it checks for
    // that without reporting it again.
    if (vehicleAI->vehicleContainer)
        extras = GameObject::Create("Traffic Extras", vehicleAI->vehicleContainer)->transform();
    else
        Missing(vehicleAI, "vehicle container");
    // 2. The network object: the copies on other devices come from this object itself.
    const Ref<MP::NetworkObject> network = vehicleAI->gameObject()->AddComponent<MP::NetworkObject>();
    // The component is switched off before it is filled in, and nothing in this function switches
    // it on.
    network->SetEnabled(false);
    network->sourceType = MP::NetworkObjectSourceType::LocalTemplate;
    network->sourceGameObject = vehicleAI->gameObject();
    network->specs->createOrDestroy(true);
    network->specs->whoIsTheOwner(MP::WhoIsTheOwner::IfTheManagerIsTheOwner);
    network->specs->syncPosition(true);
    network->specs->syncRotation(true);
    // 3. The debug label, hidden.
    if (debugger && extras && trafficStats) {
        if (const Ref<GameObject> stats = Instantiate(trafficStats, extras)) {
            // The text is looked up before the label is hidden, and it is the reference that
            // MakeStatic and MakeUnstatic later use to hide or show the label.
            vehicleAI->vehicleText = stats->GetComponentInChildren<Text>(true);
            stats->SetActive(false);
        }
    }
    // 4. The crash effect's smoke.
    if (!vehicleAI->crashEffect)
        Missing(vehicleAI, "crash effect");
    else if (crashVFX)
        Instantiate(crashVFX, vehicleAI->crashEffect);
    // 5. The audio.
    if (extras && trafficAudios) {
        // Both the audio object and its controller may be absent. The vehicle's reference is then
        // set to empty, which the static mode code checks for.
        const Ref<GameObject> audios = Instantiate(trafficAudios, extras);
        const Ref<TrafficAudioController> controller =
            audios ? audios->GetComponentInChildren<TrafficAudioController>(true)
                   : Ref<TrafficAudioController>();
        vehicleAI->aiAudio.audioController = controller;
        if (controller) {
            controller->trafficVehicleAI = vehicleAI;
            controller->audioMixerGroup = audioMixerGroup;
        }
    }
    // 6. The crash sensor on the body box.
    if (vehicleAI->vehicleCollider) {
        // The sensor sits on the body collider's own object, outside the sensor set, so switching
        // off the set does not affect it; MakeStatic handles it separately.
        const Ref<TrafficSensor> crash =
            vehicleAI->vehicleCollider->gameObject()->AddComponent<TrafficSensor>();
        crash->sensorType = TrafficEnums::SensorTypes::CrashSensor;
        vehicleAI->aiSensors.crashSensor = crash;
    } else {
        Missing(vehicleAI, "body box collider");
    }
    // 7. The sensor set, every sensor of the vehicle naming it.
    if (!extras || !trafficSensors) return;
    // Created under the extras, so the search from the vehicle's root just below finds these
    // sensors as well.
    const Ref<GameObject> sensors = Instantiate(trafficSensors, extras);
    if (!sensors) return;
    vehicleAI->aiSensors.sensors = sensors;
    // Searches the whole vehicle and not just the new set, so the crash sensor on the body is
    // included. Stop reads this reference to tell another vehicle's sensor from a plain obstacle.
    for (const Ref<TrafficSensor>& sensor :
         vehicleAI->gameObject()->GetComponentsInChildren<TrafficSensor>(true))
        sensor->trafficVehicleAI = vehicleAI;
    // 8. The sensors placed from the body box.
    if (vehicleAI->vehicleCollider)
        PlaceSensors(vehicleAI, sensors, vehicleAI->vehicleCollider->size(), sideSensorOffsetMultiplier);
}

}  // namespace Orvex
