#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/ReflectionContext.h"

#include <string>

class Transform;

// A stored object tree (scene data of one object, see engine/scene/SceneData.h) that copies are
// made from: Resources::Load<Template>("Trucks/Truck01") or an AssetReference.
class Template : public Object {
public:
    Template(Json tree, std::string resourcePath);

    const Json& Tree() const { return tree; }
    const std::string& ResourcePath() const { return resourcePath; }

private:
    Json tree;
    std::string resourcePath;
};

// Builds a copy of the template ("Name(Clone)"); see engine/scene/Instantiate.h for placement.
Ref<GameObject> Instantiate(Ref<Template> original, Ref<Transform> parent = {});
Ref<GameObject> Instantiate(Ref<Template> original, Vector3 position, Quaternion rotation,
                            Ref<Transform> parent = {});
