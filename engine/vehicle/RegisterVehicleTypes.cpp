/*
 * Gives the vehicle enums, settings and components the names under which data refers to them.
 * RegisterVehicleTypes first pulls in the scene and physics registrations it builds on, then
 * registers the enums, and then the classes and records. The strings are independent of the C++
 * identifiers, so renaming a class leaves its registered name as it was, while changing a string
 * breaks data that uses the old one.
 */
#include "engine/vehicle/RegisterVehicleTypes.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/vehicle/CabJoint.h"
#include "engine/vehicle/FloatingOrigin.h"
#include "engine/vehicle/GroundMaterialManager.h"
#include "engine/vehicle/RollingFriction.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/TireMarksRenderer.h"
#include "engine/vehicle/TireParticleEmitter.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleInputClone.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "engine/vehicle/VehicleWheel.h"

using namespace VehiclePhysics;

namespace {

// Pairs each enumerator with its text name. A new enumerator needs its own Value line here, or it
// has no registered name.
void RegisterEnums(TypeRegistry& registry) {
    // The text "Automatic" stands for GearboxType::Automatic, whose value is 1; Gearbox exposes
    // this enum through its "type" property.
    registry.Enum<GearboxType>("VehiclePhysics.GearboxType")
        .Value("Manual", GearboxType::Manual)
        .Value("Automatic", GearboxType::Automatic);
    registry.Enum<DifferentialType>("VehiclePhysics.DifferentialType")
        .Value("Open", DifferentialType::Open)
        .Value("Locked", DifferentialType::Locked);
    registry.Enum<SteeringMode>("VehiclePhysics.SteeringMode")
        .Value("Disabled", SteeringMode::Disabled)
        .Value("Steered", SteeringMode::Steered);
    registry.Enum<BrakeCircuit>("VehiclePhysics.BrakeCircuit")
        .Value("None", BrakeCircuit::None)
        .Value("Service", BrakeCircuit::Service)
        .Value("ServiceAndHandbrake", BrakeCircuit::ServiceAndHandbrake);
    registry.Enum<ThrottleAndBrakeMode>("VehiclePhysics.ThrottleAndBrakeMode")
        .Value("Separate", ThrottleAndBrakeMode::Separate)
        .Value("AutomaticForwardAndReverse", ThrottleAndBrakeMode::AutomaticForwardAndReverse);
    // Used by the surfaceType field of GroundMaterial, which is registered further down.
    registry.Enum<SurfaceType>("VehiclePhysics.SurfaceType")
        .Value("Hard", SurfaceType::Hard)
        .Value("Soft", SurfaceType::Soft)
        .Value("Neutral", SurfaceType::Neutral);
    registry.Enum<EmitMode>("VehiclePhysics.EmitMode")
        .Value("PressureOnly", EmitMode::PressureOnly)
        .Value("PressureAndSkid", EmitMode::PressureAndSkid);
}

}  // namespace

// The qualified name matters: the using directive above doesn't place definitions in the
// namespace, so without the qualifier this would define a separate global function and leave the
// declared one undefined.
void VehiclePhysics::RegisterVehicleTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);             // Behaviour, the base of the components
    registry.Use(Physics::RegisterPhysicsTypes);  // the physic materials ground materials name
    RegisterEnums(registry);
    // Engine, Gearbox and Retarder are plain settings classes without a Behaviour base, and each
    // lists its properties in its own static Reflect.
    registry.Register<Engine>("VehiclePhysics.Engine");
    registry.Register<Clutch>("VehiclePhysics.Clutch");
    registry.Register<Gearbox>("VehiclePhysics.Gearbox");
    registry.Register<Differential>("VehiclePhysics.Differential");
    registry.Register<TractionControl>("VehiclePhysics.TractionControl");
    registry.Register<Brakes>("VehiclePhysics.Brakes");
    registry.Register<Retarder>("VehiclePhysics.Retarder");
    registry.Register<SpeedControl>("VehiclePhysics.SpeedControl");
    registry.Register<Chassis>("VehiclePhysics.Chassis");
    registry.Register<Axle>("VehiclePhysics.Axle");
    registry.Register<Vehicle>("VehiclePhysics.Vehicle");
    registry.Register<StandardInput>("VehiclePhysics.StandardInput");
    registry.Register<VehicleToolkit>("VehiclePhysics.VehicleToolkit");
    registry.Register<RollingFriction>("VehiclePhysics.RollingFriction");
    registry.Register<Tyre>("VehiclePhysics.Tyre");
    registry.Register<VehicleWheel>("VehiclePhysics.VehicleWheel");
    registry.Register<VehicleJoint>("VehiclePhysics.VehicleJoint");
    registry.Register<VehicleInputClone>("VehiclePhysics.VehicleInputClone");
    registry.Register<TireMarksRenderer>("VehiclePhysics.TireMarksRenderer");
    registry.Register<TireParticleEmitter>("VehiclePhysics.TireParticleEmitter");
    // The record's Reflect is defined in GroundMaterialManager.cpp, beside that of the manager
    // whose groundMaterials and fallback fields hold it.
    registry.Register<GroundMaterial>("VehiclePhysics.GroundMaterial");
    registry.Register<GroundMaterialManager>("VehiclePhysics.GroundMaterialManager");
    // Its Reflect names Behaviour as the base, as those of RollingFriction and
    // GroundMaterialManager do, which is why the scene types come first.
    registry.Register<FloatingOrigin>("VehiclePhysics.FloatingOrigin");
    registry.Register<CabJoint>("VehiclePhysics.CabJoint");
}
