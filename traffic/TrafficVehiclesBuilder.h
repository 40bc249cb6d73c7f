#pragma once
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"
#include "foundation/SerializableDictionary.h"
#include "traffic/TrafficEnums.h"
#include "world/NPCBuilder.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The catalogue of traffic vehicle assets per category (vehicles and trailers mixed) and of the
// driver figures per character category.
class TrafficVehiclesBuilder : public Behaviour, public SceneSingleton<TrafficVehiclesBuilder> {
public:
    struct BuildedAsset {
        AssetReference assetReference;
        bool isTrailer = false;
        static void Reflect(TypeBuilder<BuildedAsset>& type);
    };

    SerializableDictionary<TrafficEnums::VehicleCategory, std::vector<BuildedAsset>> buildedAssets;
    SerializableDictionary<NPCBuilder::NPCCategory, std::vector<AssetReference>> buildedDriverAssets;

    static void Reflect(TypeBuilder<TrafficVehiclesBuilder>& type);
};

}  // namespace Orvex
