/*
 * Hands the selectors and spawnable-object tables set in the scene over to the networking
 * component. The Reflect functions register those fields with the type builder. AttachTo builds a
 * SyncLayer, copies the fields into it, passes it to the MultiPlayer and keeps a shared handle,
 * which layer() returns. The order matters: fill, attach, then reapply the settings.
 */
#include "multiplayer/sync/MultiPlayerSyncLink.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex::MP {

void MultiPlayerSyncLink::LocalGameObjectEntry::Reflect(TypeBuilder<LocalGameObjectEntry>& type) {
    type.Field("Key", &LocalGameObjectEntry::Key).Field("Value", &LocalGameObjectEntry::Value);
}

void MultiPlayerSyncLink::LocalAssetReferenceEntry::Reflect(TypeBuilder<LocalAssetReferenceEntry>& type) {
    type.Field("Key", &LocalAssetReferenceEntry::Key).Field("Value", &LocalAssetReferenceEntry::Value);
}

void MultiPlayerSyncLink::Reflect(TypeBuilder<MultiPlayerSyncLink>& type) {
    type.Base<Behaviour>()
        .Field("multiplayerObjectSelectors", &MultiPlayerSyncLink::multiplayerObjectSelectors)
        .Field("dynamicMultiplayerLocalGameObjects", &MultiPlayerSyncLink::dynamicMultiplayerLocalGameObjects)
        .Field("dynamicMultiplayerLocalAssetReferenceGameObjects",
               &MultiPlayerSyncLink::dynamicMultiplayerLocalAssetReferenceGameObjects)
        .Field("dynamicMultiplayerRemoteAssets", &MultiPlayerSyncLink::dynamicMultiplayerRemoteAssets);
}

// The early return leaves `attached` untouched, so a null layer() can also mean that the
// MultiPlayer got its layer from elsewhere.
void MultiPlayerSyncLink::AttachTo(MultiPlayer& mp) {
    if (mp.sync()) return;  // attached by someone else

    auto layer = std::make_shared<SyncLayer>(Ref<MultiPlayer>(&mp));
    layer->multiplayerObjectSelectors = multiplayerObjectSelectors;
    // Each entry is unpacked into a key and a value for the layer's own list. Order and repeated
    // keys carry over unchanged.
    for (const LocalGameObjectEntry& entry : dynamicMultiplayerLocalGameObjects)
        layer->dynamicMultiplayerLocalGameObjects.emplace_back(entry.Key, entry.Value);
    for (const LocalAssetReferenceEntry& entry : dynamicMultiplayerLocalAssetReferenceGameObjects)
        layer->dynamicMultiplayerLocalAssetReferenceGameObjects.emplace_back(entry.Key, entry.Value);
    layer->dynamicMultiplayerRemoteAssets = dynamicMultiplayerRemoteAssets;
    // The tables are filled before this call, so the MultiPlayer is not handed a half-built layer.
    mp.AttachSync(layer);
    attached = layer;
    layer->ReapplySettings();
    Log::Info("MultiPlayer", "object synchronisation attached to {0} with {1} selectors",
              mp.gameObject()->name(), multiplayerObjectSelectors.size());
}

}  // namespace Orvex::MP
