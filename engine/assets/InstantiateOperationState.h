#pragma once
#include "engine/assets/InstantiateOperation.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Transform.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The shared state of one asynchronous instantiation (asset layer internal).
struct InstantiateOperation::State {
    std::string path;  // resource path of the template
    Ref<Transform> parent;
    bool hasParent = false;
    std::optional<std::pair<Vector3, Quaternion>> pose;
    int requestFrame = 0;
    AsyncStatus status = AsyncStatus::None;
    Ref<GameObject> result;
    std::vector<std::function<void(const InstantiateOperation&)>> completed;
};
