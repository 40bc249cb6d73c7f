/*
 * Reads a spawn point's placement from JSON and builds a scene object from it. Reading checks the
 * known keys in turn and stops at the first wrong one, so the result is either a whole placement
 * or a failure text naming the key. Creating works from the stored members alone, prefers local
 * coordinates to world ones, and carries on when the parent path finds nothing.
 */
#include "multiplayer/services/SpawnPlacement.h"

#include "engine/core/Quaternion.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace Orvex::MP {

namespace {
// Sets `failed` on a wrong value and leaves it alone otherwise, so the caller must start it at
// false. One missing axis spoils the whole vector: {"x":1,"y":2} gives nothing rather than z = 0.
std::optional<Vector3> ReadVector(const nlohmann::json& value, bool& failed) {
    if (!value.is_object()) {
        failed = true;
        return std::nullopt;
    }
    float parts[3] = {};
    const char* names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        const auto it = value.find(names[i]);
        if (it == value.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
            failed = true;
            return std::nullopt;
        }
        parts[i] = it->get<float>();
    }
    return Vector3(parts[0], parts[1], parts[2]);
}
}  // namespace

Result<SpawnPlacement> SpawnPlacement::Read(const nlohmann::json& placement) {
    if (!placement.is_object()) return Result<SpawnPlacement>::Failure("a placement is no JSON object");
    SpawnPlacement read;
    for (const auto& [key, slot] : {std::pair{"name", &read.name}, std::pair{"parent", &read.parent}}) {
        const auto it = placement.find(key);
        // A null text counts as absent. Both leave the member empty, which Create takes as not
        // given.
        if (it == placement.end() || it->is_null()) continue;
        if (!it->is_string())
            return Result<SpawnPlacement>::Failure(std::string("placement ") + key + " is no text");
        *slot = it->get<std::string>();
    }
    bool failed = false;
    const std::pair<const char*, std::optional<Vector3>*> vectors[] = {{"localPosition", &read.localPosition},
                                                                       {"position", &read.position},
                                                                       {"localRotation", &read.localRotation},
                                                                       {"rotation", &read.rotation},
                                                                       {"localScale", &read.localScale}};
    for (const auto& [key, slot] : vectors) {
        const auto it = placement.find(key);
        // Only a missing key is skipped; a null goes on to ReadVector and fails there, since it is
        // no object.
        if (it == placement.end()) continue;
        *slot = ReadVector(*it, failed);
        if (failed)
            return Result<SpawnPlacement>::Failure(std::string("placement ") + key +
                                                   " is no x, y, z of numbers");
    }
    return Result<SpawnPlacement>::Success(std::move(read));
}

Ref<GameObject> SpawnPlacement::Create(const std::string& fallbackName) const {
    const Ref<GameObject> object = GameObject::Create(name.empty() ? fallbackName : name);
    const Ref<Transform> transform = object->transform();
    // The parent is attached before any coordinate is set, because the local ones are relative to
    // it. When the path finds nothing, the object stays without a parent.
    if (!parent.empty()) {
        if (const Ref<GameObject> found = GameObject::Find(parent)) transform->SetParent(found->transform());
    }
    // The engine's Euler angles are degrees, as the server sends them.
    if (localPosition)
        transform->SetLocalPosition(*localPosition);
    else if (position)
        transform->SetPosition(*position);
    // Chosen apart from the position, so a local position can go with a world rotation.
    if (localRotation)
        transform->SetLocalRotation(Quaternion::Euler(*localRotation));
    else if (rotation)
        transform->SetRotation(Quaternion::Euler(*rotation));
    if (localScale) transform->SetLocalScale(*localScale);
    return object;
}

}  // namespace Orvex::MP
