#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/sync/SyncEnums.h"

#include <string>
#include <utility>

class Transform;
template <class T>
class TypeBuilder;

namespace Orvex::MP {

// A remote asset entry. The library reads none of its fields: a non-empty list only counts as
// something to spawn automatically.
struct RemoteGameObjectInfo {
    NetworkGameObjectTypeRemote assetType = NetworkGameObjectTypeRemote::AddressableRemote;
    std::string assetPath;
    std::string url;
    std::string asset;  // the text asset's content
    Ref<Transform> selfTransform;
    bool create = false;

    RemoteGameObjectInfo() = default;
    RemoteGameObjectInfo(NetworkGameObjectTypeRemote assetType, std::string assetPath, std::string url,
                         std::string asset, bool create, Ref<Transform> selfTransform)
        : assetType(assetType),
          assetPath(std::move(assetPath)),
          url(std::move(url)),
          asset(std::move(asset)),
          selfTransform(std::move(selfTransform)),
          create(create) {}

    static void Reflect(TypeBuilder<RemoteGameObjectInfo>& type);
};

}  // namespace Orvex::MP
