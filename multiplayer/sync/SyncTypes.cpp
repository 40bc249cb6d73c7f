#include "multiplayer/sync/SyncTypes.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "multiplayer/sync/LocalAssetReferenceGameObjectInfo.h"
#include "multiplayer/sync/LocalGameObjectInfo.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/RemoteGameObjectInfo.h"
#include "multiplayer/sync/SyncEnums.h"
#include "multiplayer/sync/XYZBooleans.h"
#include "multiplayer/sync/XYZWBooleans.h"

namespace Orvex::MP {

void RegisterMultiPlayerSyncTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    RegisterSyncEnums(registry);
    registry.Register<XYZBooleans>("Orvex.MP.XYZBooleans");
    registry.Register<XYZWBooleans>("Orvex.MP.XYZWBooleans");
    registry.Register<NetworkObjectSpecs>("Orvex.MP.NetworkObjectSpecs");
    registry.Register<NetworkObjectConfig>("Orvex.MP.NetworkObjectConfig");
    registry.Register<NetworkObject>("Orvex.MP.NetworkObject");
    registry.Register<LocalGameObjectInfo>("Orvex.MP.LocalGameObjectInfo");
    registry.Register<LocalAssetReferenceGameObjectInfo>("Orvex.MP.LocalAssetReferenceGameObjectInfo");
    registry.Register<RemoteGameObjectInfo>("Orvex.MP.RemoteGameObjectInfo");
}

}  // namespace Orvex::MP
