#include "world/RegisterWorldTypes.h"

#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "world/ChunkController.h"
#include "world/LightTriggerer.h"
#include "world/SectorController.h"
#include "world/StaticSpawnWorld.h"
#include "world/WorldBuilder.h"
#include "world/WorldManager.h"

namespace Orvex {

void RegisterWorldTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Enum<StaticSpawnWorld::SpawnType>("Orvex.StaticSpawnWorld.SpawnType")
        .Value("Chunk", StaticSpawnWorld::SpawnType::Chunk)
        .Value("Sector", StaticSpawnWorld::SpawnType::Sector);
    registry.Enum<SectorController::DetailQuality>("Orvex.SectorController.DetailQuality")
        .Value("Low", SectorController::DetailQuality::Low)
        .Value("Medium", SectorController::DetailQuality::Medium)
        .Value("High", SectorController::DetailQuality::High);
    registry.Register<ThemeData>("Orvex.WorldBuilder.ThemeData");
    registry.Register<ChunkController::RoadData>("Orvex.ChunkController.RoadData");
    registry.Register<WorldBuilder>("Orvex.WorldBuilder");
    registry.Register<LightTriggerer>("Orvex.LightTriggerer");
    registry.Register<SectorController>("Orvex.SectorController");
    registry.Register<ChunkController>("Orvex.ChunkController");
    registry.Register<StaticSpawnWorld>("Orvex.StaticSpawnWorld");
    registry.Register<WorldManager>("Orvex.WorldManager");
}

}  // namespace Orvex
