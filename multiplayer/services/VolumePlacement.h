#pragma once
#include "engine/core/Result.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "multiplayer/services/SpawnPlacement.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Physics {
class Collider;
}

namespace Orvex::MP {

// A server-defined volume: where its scene object goes (as a spawn point) and its trigger shapes,
// "boxCollider" {"center","size"} and "sphereCollider" {"center","radius"}. A centre, size or
// radius that is no finite number, or a negative size or radius, fails the whole value.
struct VolumePlacement {
    struct Box {
        Vector3 center;
        Vector3 size = Vector3::one;
    };
    struct Sphere {
        Vector3 center;
        float radius = 0.5f;
    };
    SpawnPlacement placement;
    std::optional<Box> box;
    std::optional<Sphere> sphere;

    static Result<VolumePlacement> Read(const nlohmann::json& value);
    // A new scene object with its trigger colliders, named `name` or else `fallbackName`; returns the
    // sphere collider when there is one, else the box. A volume without a shape makes no object (it
    // could never report anything, nor be found again to remove it). Main thread.
    Ref<Physics::Collider> Create(const std::string& fallbackName) const;
};

}  // namespace Orvex::MP
