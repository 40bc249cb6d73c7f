#pragma once

class TypeRegistry;

namespace Physics {

// Registers the physics components, the physic material, their value records and enums so scene
// data, mod files and the network can name them. Run once through TypeRegistry::Global().Use,
// after the scene types (Component, Behaviour).
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Physics
