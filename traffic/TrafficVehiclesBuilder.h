#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSingleton.h"
#include "foundation/SerializableDictionary.h"
#include "traffic/StaticSpawnTrafficVehicle.h"
#include "traffic/StaticVehicleSpawn.h"
#include "traffic/TrafficEnums.h"
#include "world/NPCBuilder.h"

template <class T>
class TypeBuilder;
class AudioMixerGroup;
class Template;

namespace Orvex {

class TrafficVehicleAI;

// The catalogue of traffic vehicle assets per category (vehicles and trailers mixed) and of the
// driver figures per character category; it spawns single parked vehicles and equips vehicle
// templates brought in from outside with the traffic's sensors, audio and network object.
class TrafficVehiclesBuilder : public Behaviour, public SceneSingleton<TrafficVehiclesBuilder> {
public:
    struct BuildedAsset {
        AssetReference assetReference;
        bool isTrailer = false;
        static void Reflect(TypeBuilder<BuildedAsset>& type);
    };

    TrafficVehiclesBuilder() { SetFrameSteps(FrameSteps::None); }

    // Data of the asset build step, kept with the scene and read by nothing at run time.
    std::string importPath = "Assets/Traffic/Import";
    std::string exportPath = "Assets/Traffic/Export";
    Ref<Template> trafficSensors;             // the sensor set InitializeMod gives a vehicle
    float sideSensorOffsetMultiplier = 1.3f;  // side sensors' distance, in vehicle widths
    Ref<Template> trafficAudios;
    Ref<AudioMixerGroup> audioMixerGroup;
    Ref<Template> trafficStats;  // the debug label shown above a vehicle
    Ref<Template> crashVFX;
    Event<> onBuildFinished;  // of the asset build step; never raised at run time
    Ref<GameObject> drivers;  // of the asset build step
    SerializableDictionary<TrafficEnums::VehicleCategory, std::vector<Ref<Template>>> prebuildedAssets;
    SerializableDictionary<TrafficEnums::VehicleCategory, std::vector<BuildedAsset>> buildedAssets;
    SerializableDictionary<NPCBuilder::NPCCategory, std::vector<AssetReference>> buildedDriverAssets;

    // Spawns a parked vehicle of the category and kind inside the manager's hidden container,
    // made static before it first becomes active. Fails (after one logged error) when the
    // category is not in the catalogue or holds no vehicle of that kind.
    StaticVehicleSpawn AddStaticTrafficVehicle(TrafficEnums::VehicleCategory category,
                                               StaticSpawnTrafficVehicle::VehicleType type,
                                               bool destroyComponents, bool crashed, bool allowNightLights);
    // Equips a vehicle template with the traffic extras, the network object, the debug label (with
    // `debugger`), the crash effect, the audio and the sensors. A part the template lacks is named
    // in one error and the steps that need it are left out. The paths are not read.
    void InitializeMod(Ref<TrafficVehicleAI> vehicleAI, const std::string& objectPath,
                       const std::string& objectType, bool debugger);

    static void Reflect(TypeBuilder<TrafficVehiclesBuilder>& type);

private:
    std::vector<BuildedAsset> _assetsForCategory;
    Ref<TrafficVehicleAI> _trafficVehicleAI;
};

}  // namespace Orvex
