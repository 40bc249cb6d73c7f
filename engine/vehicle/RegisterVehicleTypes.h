#pragma once

class TypeRegistry;

// Registers the vehicle components, their settings records and enums under "VehiclePhysics.*" so
// scene data, mod files and the network can name them. Run once through TypeRegistry::Global().Use,
// after the scene types (Component, Behaviour).
namespace VehiclePhysics {
void RegisterVehicleTypes(TypeRegistry& registry);
}  // namespace VehiclePhysics
