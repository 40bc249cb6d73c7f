#include "traffic/TrafficVehiclesBuilder.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void TrafficVehiclesBuilder::BuildedAsset::Reflect(TypeBuilder<BuildedAsset>& type) {
    type.Field("assetReference", &BuildedAsset::assetReference).Field("isTrailer", &BuildedAsset::isTrailer);
}

void TrafficVehiclesBuilder::Reflect(TypeBuilder<TrafficVehiclesBuilder>& type) {
    type.Base<Behaviour>()
        .Field("buildedAssets", &TrafficVehiclesBuilder::buildedAssets)
        .Field("buildedDriverAssets", &TrafficVehiclesBuilder::buildedDriverAssets);
}

}  // namespace Orvex
