/*
 * Fills the global type registry, through which components are named and their members found and
 * set by name. One function passes the registry a registration function for each area, beginning
 * with the engine's scene types and going on to the game's folders, and adds the render and audio
 * asset loaders on the way. Both command-line tools call it after AssetSystem::Install and before
 * they build a scene.
 */
#include "GameTypes.h"

#include "driving/RegisterDrivingTypes.h"
#include "driving/RegisterInputTypes.h"
#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "foundation/AniMateTypes.h"
#include "foundation/StatTypes.h"
#include "foundation/WidgetTypes.h"
#include "foundation/WindowTypes.h"
#include "game/GameFolderTypes.h"
#include "game/multiplayer/GameMultiplayerTypes.h"
#include "garage/GarageTypes.h"
#include "mods/RegisterModsTypes.h"
#include "multiplayer/services/ServicesTypes.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "traffic/RegisterTrafficTypes.h"
#include "truck/RegisterTruckTypes.h"
#include "world/RegisterWorldTypes.h"

// Has to run before code that looks types up. In TruckDigest, for example, an unregistered
// component prints as "?" and a loader without type information refuses every field.
void RegisterGameTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    // Scene types first: every component's base chain starts there.
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterAssetTypes);
    registry.Use(RegisterRenderTypes);
    // Called directly and not through Use, as it takes no registry; the audio loaders below are
    // added in the same way.
    RegisterRenderAssetLoaders();
    registry.Use(RegisterAudioTypes);
    RegisterAudioAssetLoaders();
    registry.Use(RegisterUiTypes);
    registry.Use(Physics::RegisterPhysicsTypes);
    registry.Use(Splines::RegisterSplineTypes);
    registry.Use(VehiclePhysics::RegisterVehicleTypes);
    registry.Use(Orvex::RegisterStatTypes);
    registry.Use(Orvex::RegisterAniMateTypes);
    registry.Use(Orvex::RegisterWindowTypes);
    registry.Use(Orvex::RegisterWidgetTypes);
    registry.Use(Orvex::RegisterGameFolderTypes);
    registry.Use(Orvex::RegisterGarageTypes);
    registry.Use(Orvex::RegisterModsTypes);
    registry.Use(Orvex::MP::RegisterMultiPlayerTransportTypes);
    registry.Use(Orvex::MP::RegisterMultiPlayerSyncTypes);
    registry.Use(Orvex::RegisterTruckTypes);
    registry.Use(Orvex::RegisterWorldTypes);
    registry.Use(Orvex::RegisterTrafficTypes);
    registry.Use(Orvex::RegisterDrivingTypes);
    registry.Use(Orvex::RegisterDrivingInputTypes);
    registry.Use(Orvex::MP::RegisterMultiPlayerServicesTypes);
    registry.Use(Orvex::MP::RegisterGameMultiplayerTypes);
}
