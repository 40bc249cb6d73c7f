/*
 * Makes the mod enums and records known to the type registry, so that scene data and the mod
 * serializer can find them by name. The render and physics registrations are requested first, then
 * come the enums, then the records.
 */
#include "mods/RegisterModsTypes.h"

#include "mods/GameKey.h"
#include "mods/MaterialData.h"
#include "mods/MaterialProperty.h"
#include "mods/ModSerialization.h"
#include "mods/ModType.h"
#include "mods/PhysicMaterialData.h"
#include "mods/SerializationData.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void RegisterModsTypes(TypeRegistry& registry) {
    registry.Use(RegisterRenderTypes);
    registry.Use(Physics::RegisterPhysicsTypes);
    // The texts are the stored names of the values. SerializerSettings looks enums up in the
    // registry to turn such names into numbers for mod files and back, so a changed text no longer
    // matches data already stored.
    registry.Enum<GameKey>("Orvex.GameKey")
        .Value("Bexmoor", GameKey::Bexmoor)
        .Value("Caldrith", GameKey::Caldrith);
    registry.Enum<ModType>("Orvex.ModType")
        .Value("Vehicle", ModType::Vehicle)
        .Value("Trailer", ModType::Trailer)
        .Value("TrafficVehicle", ModType::TrafficVehicle)
        .Value("TrafficTrailer", ModType::TrafficTrailer)
        .Value("Map", ModType::Map);
    registry.Enum<MaterialPropertyType>("Orvex.MaterialPropertyType")
        .Value("Color", MaterialPropertyType::Color)
        .Value("Float", MaterialPropertyType::Float)
        .Value("Vector", MaterialPropertyType::Vector)
        .Value("Texture", MaterialPropertyType::Texture);
    registry.Register<SerializationData>("Orvex.SerializationData");
    registry.Register<MaterialProperty>("Orvex.MaterialProperty");
    registry.Register<MaterialData>("Orvex.MaterialData");
    registry.Register<PhysicMaterialData>("Orvex.PhysicMaterialData");
    registry.Register<ModSerialization>("Orvex.ModSerialization");
}

}  // namespace Orvex
