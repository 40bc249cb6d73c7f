/*
 * Gives a registry the text names under which the truck components, their nested data types and
 * their enums can be found, after the engine's scene types have been brought in. Enum values are
 * spelled out here one by one, while classes are only named: their fields are described by the
 * classes themselves, in static Reflect functions such as TrailerAudio's. Nested types are
 * registered before the class that contains them.
 */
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
    // The registration function itself is handed over, not called here, so the registry decides
    // how it runs. It stands ahead of the truck types, which build on engine types such as
    // Behaviour.
    registry.Use(RegisterSceneTypes);
    // The layer name goes to LayerMask and not into the registry, so this function changes state
    // beyond its argument.
    LayerMask::SetLayerName(TruckLayers::Vehicles, TruckLayers::VehiclesName);
    // The strings are independent of the C++ enumerators: renaming an enumerator leaves the
    // registered name as it was, while editing a string changes the name that data has to use. A
    // new enumerator needs its own Value line to get a name.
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
    // WheelInfo keeps a list of these in springs, which TrailerController::Start walks; the
    // element type is registered ahead of WheelInfo itself.
    registry.Register<WheelInfo::SpringSetting>("Orvex.WheelInfo.SpringSetting");
    registry.Enum<VehicleAudio::Engine::Type>("Orvex.VehicleAudio.Engine.Type")
        .Value("Load", VehicleAudio::Engine::Type::Load)
        .Value("Unload", VehicleAudio::Engine::Type::Unload)
        .Value("Exhaust", VehicleAudio::Engine::Type::Exhaust)
        .Value("NoFuel", VehicleAudio::Engine::Type::NoFuel);
    // The parts of the engine sound come first, then Engine, then the other groups, and
    // VehicleAudio as the outermost type further down.
    registry.Register<VehicleAudio::Engine::Data>("Orvex.VehicleAudio.Engine.Data");
    registry.Register<VehicleAudio::Engine::Sound>("Orvex.VehicleAudio.Engine.Sound");
    registry.Register<VehicleAudio::Engine::Curve>("Orvex.VehicleAudio.Engine.Curve");
    registry.Register<VehicleAudio::Engine::OtherSound>("Orvex.VehicleAudio.Engine.OtherSound");
    registry.Register<VehicleAudio::Engine::TurboRelease>("Orvex.VehicleAudio.Engine.TurboRelease");
    registry.Register<VehicleAudio::Engine>("Orvex.VehicleAudio.Engine");
    registry.Register<VehicleAudio::Extras>("Orvex.VehicleAudio.Extras");
    registry.Register<VehicleAudio::TireNoise>("Orvex.VehicleAudio.TireNoise");
    registry.Register<VehicleAudio::Impacts>("Orvex.VehicleAudio.Impacts");
    registry.Register<VehicleAudio::Drags>("Orvex.VehicleAudio.Drags");
    registry.Register<VehicleAudio::Wind>("Orvex.VehicleAudio.Wind");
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
