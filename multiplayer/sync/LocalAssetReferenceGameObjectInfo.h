/*
 * Plain record of an asset path, a Transform, two spawn flags and a list of scene objects, filled
 * by its constructor or through Reflect.
 */
#pragma once
#include "engine/scene/Ref.h"

#include <string>
#include <utility>
#include <vector>

class GameObject;
class Transform;
template <class T>
class TypeBuilder;

namespace Orvex::MP {

// An addressable asset the library may spawn for the local player, always loaded by `path`.
struct LocalAssetReferenceGameObjectInfo {
    std::string path;
    Ref<Transform> selfTransform;
    bool createAlyways = false;
    bool createIfManager = false;
    std::vector<Ref<GameObject>> sceneGameObjectList;

    LocalAssetReferenceGameObjectInfo() = default;
    // The two flags come before the Transform here, unlike in the field order, and being adjacent
    // bools they can be swapped without a compile error. In the initialisers the moved names are
    // the parameters, which hide the fields.
    LocalAssetReferenceGameObjectInfo(std::string path, bool createAlyways, bool createIfManager,
                                      Ref<Transform> selfTransform,
                                      std::vector<Ref<GameObject>> sceneGameObjectList)
        : path(std::move(path)),
          selfTransform(std::move(selfTransform)),
          createAlyways(createAlyways),
          createIfManager(createIfManager),
          sceneGameObjectList(std::move(sceneGameObjectList)) {}

    static void Reflect(TypeBuilder<LocalAssetReferenceGameObjectInfo>& type);
};

}  // namespace Orvex::MP
