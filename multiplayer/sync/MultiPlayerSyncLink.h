#pragma once
#include "engine/assets/AssetReference.h"
#include "engine/scene/Ref.h"
#include "multiplayer/sync/LocalAssetReferenceGameObjectInfo.h"
#include "multiplayer/sync/LocalGameObjectInfo.h"
#include "multiplayer/sync/RemoteGameObjectInfo.h"
#include "multiplayer/transport/MultiPlayerLink.h"

#include <memory>
#include <vector>

class GameObject;
template <class T>
class TypeBuilder;

namespace Orvex::MP {

class MultiPlayer;
class ObjectSelector;
class SyncLayer;

// Joins the object synchronisation to the multiplayer component, which sits below it and cannot
// hold its scene data: carries the selectors and the player's spawnable objects as the scene sets
// them, and attaches a SyncLayer holding them to the MultiPlayer (on this object, else the first
// one in the loaded scenes).
//
// - Looks on start and then once a second until a MultiPlayer is there, then disables itself.
// - A MultiPlayer that already has a synchronisation layer is left as it is.
// - Edits of the tables after the layer is attached do not reach it: they are read once.
class MultiPlayerSyncLink : public MultiPlayerLink {
public:
    // One template object the player may spawn, with its entry; a list keeps every entry in order,
    // so two templates of the same name both stay (the first wins where names are compared).
    struct LocalGameObjectEntry {
        Ref<GameObject> Key;
        LocalGameObjectInfo Value;
        static void Reflect(TypeBuilder<LocalGameObjectEntry>& type);
    };
    struct LocalAssetReferenceEntry {
        std::shared_ptr<AssetReference> Key;
        LocalAssetReferenceGameObjectInfo Value;
        static void Reflect(TypeBuilder<LocalAssetReferenceEntry>& type);
    };

    std::vector<Ref<ObjectSelector>> multiplayerObjectSelectors;
    std::vector<LocalGameObjectEntry> dynamicMultiplayerLocalGameObjects;
    std::vector<LocalAssetReferenceEntry> dynamicMultiplayerLocalAssetReferenceGameObjects;
    std::vector<RemoteGameObjectInfo> dynamicMultiplayerRemoteAssets;

    // The layer attached here, or null until this link attached one.
    const std::shared_ptr<SyncLayer>& layer() const { return attached; }

    static void Reflect(TypeBuilder<MultiPlayerSyncLink>& type);

protected:
    void AttachTo(MultiPlayer& mp) override;

private:
    std::shared_ptr<SyncLayer> attached;
};

}  // namespace Orvex::MP
