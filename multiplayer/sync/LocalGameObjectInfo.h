#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/sync/SyncEnums.h"

#include <string>
#include <utility>
#include <vector>

class GameObject;
class Transform;
template <class T>
class TypeBuilder;

namespace Orvex::MP {

// A template scene object the library may spawn for the local player. Both spawn flags are cleared
// once the entry has spawned, so it spawns at most once per component lifetime.
struct LocalGameObjectInfo {
    NetworkGameObjectTypeLocal type = NetworkGameObjectTypeLocal::Null;
    std::string path;
    Ref<Transform> selfTransform;  // empty: the library chooses the place
    bool createAlyways = false;
    bool createIfManager = false;
    std::vector<Ref<GameObject>> sceneGameObjectList;  // carried, not read

    LocalGameObjectInfo() = default;
    LocalGameObjectInfo(NetworkGameObjectTypeLocal type, std::string path, bool createAlyways,
                        bool createIfManager, Ref<Transform> selfTransform,
                        std::vector<Ref<GameObject>> sceneGameObjectList)
        : type(type),
          path(std::move(path)),
          selfTransform(std::move(selfTransform)),
          createAlyways(createAlyways),
          createIfManager(createIfManager),
          sceneGameObjectList(std::move(sceneGameObjectList)) {}

    static void Reflect(TypeBuilder<LocalGameObjectInfo>& type);
};

}  // namespace Orvex::MP
