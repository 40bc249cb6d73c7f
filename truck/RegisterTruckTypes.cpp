#include "truck/RegisterTruckTypes.h"

#include "engine/scene/LayerMask.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "truck/BarLightAnimation.h"
#include "truck/FloatingOriginController.h"
#include "truck/Interior.h"
#include "truck/LoadVehicle.h"
#include "truck/NoRain.h"
#include "truck/RTLegendAO.h"
#include "truck/ResetVehicleLegacy.h"
#include "truck/ScaniaAO.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerController.h"
#include "truck/TruckLayers.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"
#include "truck/WheelInfo.h"

namespace Orvex {

void RegisterTruckTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    LayerMask::SetLayerName(TruckLayers::Vehicles, TruckLayers::VehiclesName);
    registry.Enum<BarLightAnimation::AnimationType>("Orvex.BarLightAnimation.AnimationType")
        .Value("BeaconLight", BarLightAnimation::AnimationType::BeaconLight)
        .Value("BeaconLight2", BarLightAnimation::AnimationType::BeaconLight2)
        .Value("LedStrobe", BarLightAnimation::AnimationType::LedStrobe);
    registry.Enum<VehicleController::VehicleType>("Orvex.VehicleController.VehicleType")
        .Value("CAR", VehicleController::VehicleType::CAR)
        .Value("BUS", VehicleController::VehicleType::BUS)
        .Value("TRUCK", VehicleController::VehicleType::TRUCK);
    registry.Enum<VehicleController::TruckType>("Orvex.VehicleController.TruckType")
        .Value("EUROPEAN", VehicleController::TruckType::EUROPEAN)
        .Value("AMERICAN", VehicleController::TruckType::AMERICAN);
    registry.Register<TrailerController>("Orvex.TrailerController");
    registry.Register<TrailerAudio>("Orvex.TrailerAudio");
    registry.Register<FloatingOriginController>("Orvex.FloatingOriginController");
    registry.Register<ResetVehicleLegacy>("Orvex.ResetVehicleLegacy");
    registry.Register<NoRain>("Orvex.NoRain");
    registry.Register<WheelInfo::SpringSetting>("Orvex.WheelInfo.SpringSetting");
    registry.Register<VehicleAudio::Extras>("Orvex.VehicleAudio.Extras");
    registry.Register<VehicleAudio::Wheels>("Orvex.VehicleAudio.Wheels");
    registry.Register<VehicleController>("Orvex.VehicleController");
    registry.Register<Interior>("Orvex.Interior");
    registry.Register<WheelInfo>("Orvex.WheelInfo");
    registry.Register<VehicleAudio>("Orvex.VehicleAudio");
    registry.Register<ScaniaAO>("Orvex.ScaniaAO");
    registry.Register<RTLegendAO>("Orvex.RTLegendAO");
    registry.Register<BarLightAnimation>("Orvex.BarLightAnimation");
    registry.Register<LoadVehicle>("Orvex.LoadVehicle");
}

}  // namespace Orvex
