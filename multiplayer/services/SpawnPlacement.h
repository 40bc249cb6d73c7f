#pragma once
#include "engine/core/Result.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Orvex::MP {

// Where the session server puts a spawn point: every member optional, coordinates as {"x","y","z"}
// numbers (a coordinate that is no number fails the whole value), rotations as Euler degrees.
struct SpawnPlacement {
    std::string name;
    std::string parent;  // a path from the scene roots
    std::optional<Vector3> localPosition, position, localRotation, rotation, localScale;

    static Result<SpawnPlacement> Read(const nlohmann::json& placement);
    // A new scene object placed as told, named `name` or else `fallbackName`. Main thread.
    Ref<GameObject> Create(const std::string& fallbackName) const;
};

}  // namespace Orvex::MP
