/*
 * Exposes members of the synchronisation components and object-info records to the engine's
 * reflection by name. Each Reflect hands the builder getter and setter pairs or plain member
 * pointers; the two components also build on Behaviour. Shared settings are copied into the
 * existing object, not swapped for another.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/LocalAssetReferenceGameObjectInfo.h"
#include "multiplayer/sync/LocalGameObjectInfo.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/RemoteGameObjectInfo.h"

namespace Orvex::MP {

void NetworkObjectConfig::Reflect(TypeBuilder<NetworkObjectConfig>& type) {
    type.Base<Behaviour>().Property(
        "specs", [](NetworkObjectConfig& c) { return c.specs; },
        [](NetworkObjectConfig& c, const std::shared_ptr<NetworkObjectSpecs>& value) {
            // Keeps the settings object the component already holds, so other holders of that
            // pointer see the new values. Null is ignored, and setting the pointer the getter
            // returned does nothing. c.specs must exist before a non-null value is set.
            if (value && value != c.specs) c.specs->CopySettingsFrom(*value);
        });
}

// Identity and blend state are the session's, never scene data: only what a scene sets is here.
void NetworkObject::Reflect(TypeBuilder<NetworkObject>& type) {
    // config goes through the component's own accessors, whereas source is written straight to its
    // member.
    type.Base<Behaviour>()
        .Property(
            "config", [](NetworkObject& o) { return o.config(); },
            [](NetworkObject& o, const Ref<NetworkObjectConfig>& value) { o.config(value); })
        .Property(
            "specs", [](NetworkObject& o) { return o.specs; },
            [](NetworkObject& o, const std::shared_ptr<NetworkObjectSpecs>& value) {
                if (value && value != o.specs) o.specs->CopySettingsFrom(*value);
            })
        .Field("source", &NetworkObject::source);
}

void LocalGameObjectInfo::Reflect(TypeBuilder<LocalGameObjectInfo>& type) {
    // The quoted names are separate from the C++ members: renaming a member leaves the registered
    // name unchanged until its text is edited too.
    type.Field("type", &LocalGameObjectInfo::type)
        .Field("path", &LocalGameObjectInfo::path)
        .Field("selfTransform", &LocalGameObjectInfo::selfTransform)
        .Field("createAlyways", &LocalGameObjectInfo::createAlyways)
        .Field("createIfManager", &LocalGameObjectInfo::createIfManager)
        .Field("sceneGameObjectList", &LocalGameObjectInfo::sceneGameObjectList);
}

void LocalAssetReferenceGameObjectInfo::Reflect(TypeBuilder<LocalAssetReferenceGameObjectInfo>& type) {
    // Repeats the LocalGameObjectInfo list without type; a field added to one has to be added here
    // by hand.
    type.Field("path", &LocalAssetReferenceGameObjectInfo::path)
        .Field("selfTransform", &LocalAssetReferenceGameObjectInfo::selfTransform)
        .Field("createAlyways", &LocalAssetReferenceGameObjectInfo::createAlyways)
        .Field("createIfManager", &LocalAssetReferenceGameObjectInfo::createIfManager)
        .Field("sceneGameObjectList", &LocalAssetReferenceGameObjectInfo::sceneGameObjectList);
}

void RemoteGameObjectInfo::Reflect(TypeBuilder<RemoteGameObjectInfo>& type) {
    type.Field("assetType", &RemoteGameObjectInfo::assetType)
        .Field("assetPath", &RemoteGameObjectInfo::assetPath)
        .Field("url", &RemoteGameObjectInfo::url)
        .Field("asset", &RemoteGameObjectInfo::asset)
        .Field("selfTransform", &RemoteGameObjectInfo::selfTransform)
        .Field("create", &RemoteGameObjectInfo::create);
}

}  // namespace Orvex::MP
