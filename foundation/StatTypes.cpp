/*
 * Registers the stat types under the names that data knows them by.
 */
#include "foundation/StatTypes.h"

#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "foundation/DisplayableStat.h"
#include "foundation/StatHolder.h"

namespace Orvex {

void RegisterStatTypes(TypeRegistry& registry) {
    // The scene types go in before the types built on them.
    registry.Use(RegisterSceneTypes);
    // Ties each name to its enum value, from 0 for Int to 5 for Vector3.
    registry.Enum<Stat::StatType>("Orvex.Stat.StatType")
        .Value("Int", Stat::StatType::Int)
        .Value("Float", Stat::StatType::Float)
        .Value("String", Stat::StatType::String)
        .Value("Object", Stat::StatType::Object)
        .Value("Bool", Stat::StatType::Bool)
        .Value("Vector3", Stat::StatType::Vector3);
    registry.Register<Stat>("Orvex.Stat");
    registry.Register<DisplayableStat>("Orvex.DisplayableStat");
    registry.Register<StatHolder>("Orvex.StatHolder");
}

}  // namespace Orvex
