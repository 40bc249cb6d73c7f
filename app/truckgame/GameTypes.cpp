#include "GameTypes.h"

#include "engine/assets/AssetTypes.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistry.h"

void RegisterGameTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterAssetTypes);
}
