#include "GameTypes.h"

#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/ui/RegisterUiTypes.h"
#include "foundation/AniMateTypes.h"
#include "foundation/StatTypes.h"
#include "mods/RegisterModsTypes.h"

void RegisterGameTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    // Scene types first: every component's base chain starts there.
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterAssetTypes);
    registry.Use(RegisterRenderTypes);
    RegisterRenderAssetLoaders();
    registry.Use(RegisterAudioTypes);
    RegisterAudioAssetLoaders();
    registry.Use(RegisterUiTypes);
    registry.Use(RegisterPhysicsTypes);
    registry.Use(RegisterSplineTypes);
    registry.Use(Orvex::RegisterStatTypes);
    registry.Use(Orvex::RegisterAniMateTypes);
    registry.Use(Orvex::RegisterModsTypes);
}
