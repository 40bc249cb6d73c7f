/*
 * Reads a volume from one JSON object and turns it into a scene object with trigger colliders.
 * SpawnPlacement reads the name, parent and coordinates from the same object that holds the shape
 * keys. Each shape starts from its defaults and is stored only after its given members have
 * passed, and the first failure ends the reading. Creating puts both shapes on one object.
 */
#include "multiplayer/services/VolumePlacement.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace Orvex::MP {

namespace {
// The type is tested first, because get throws on a value that is no number.
bool Finite(const nlohmann::json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

// {"x","y","z"} of finite numbers; absent members of the shape keep their defaults.
Result<Vector3> ReadVector(const nlohmann::json& value, const char* what) {
    if (!value.is_object()) return Result<Vector3>::Failure(std::string(what) + " is no JSON object");
    float parts[3] = {};
    const char* names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        const auto it = value.find(names[i]);
        // Defaults apply to a whole vector, not to an axis: a centre without y fails with
        // "boxCollider.center.y is no number".
        if (it == value.end() || !Finite(*it))
            return Result<Vector3>::Failure(std::string(what) + "." + names[i] + " is no number");
        parts[i] = it->get<float>();
    }
    return Result<Vector3>::Success(Vector3(parts[0], parts[1], parts[2]));
}

// Serves both shapes, as each has a `center`. `read` arrives holding the shape's defaults and
// leaves with at most the centre replaced. Since anything but an object fails here, the caller may
// look up further members of the shape after a success.
template <class Shape>
Result<Shape> ReadCenter(const nlohmann::json& shape, const char* what, Shape read) {
    if (!shape.is_object()) return Result<Shape>::Failure(std::string(what) + " is no JSON object");
    if (const auto center = shape.find("center"); center != shape.end()) {
        // The joined text lives until the end of this statement, so the pointer stays valid during
        // the call.
        auto vector = ReadVector(*center, (std::string(what) + ".center").c_str());
        if (!vector) return Result<Shape>::Failure(vector.Error());
        read.center = vector.Value();
    }
    return Result<Shape>::Success(read);
}
}  // namespace

Result<VolumePlacement> VolumePlacement::Read(const nlohmann::json& value) {
    using R = Result<VolumePlacement>;
    auto placement = SpawnPlacement::Read(value);
    if (!placement) return R::Failure(placement.Error());
    VolumePlacement read;
    read.placement = std::move(placement).Value();
    // A missing key leaves the box unset, while an empty object {} gives a box with the default
    // size of 1 on each axis.
    if (const auto box = value.find("boxCollider"); box != value.end()) {
        auto shape = ReadCenter(*box, "boxCollider", Box{});
        if (!shape) return R::Failure(shape.Error());
        if (const auto size = box->find("size"); size != box->end()) {
            auto vector = ReadVector(*size, "boxCollider.size");
            if (!vector) return R::Failure(vector.Error());
            const Vector3 s = vector.Value();
            // One negative axis is enough to fail, as in (1, -2, 1); zero is accepted.
            if (s.x < 0 || s.y < 0 || s.z < 0) return R::Failure("boxCollider.size is negative");
            shape.Value().size = s;
        }
        read.box = shape.Value();
    }
    if (const auto sphere = value.find("sphereCollider"); sphere != value.end()) {
        auto shape = ReadCenter(*sphere, "sphereCollider", Sphere{});
        if (!shape) return R::Failure(shape.Error());
        // Without this member the radius stays at 0.5.
        if (const auto radius = sphere->find("radius"); radius != sphere->end()) {
            if (!Finite(*radius)) return R::Failure("sphereCollider.radius is no number");
            if (radius->get<float>() < 0) return R::Failure("sphereCollider.radius is negative");
            shape.Value().radius = radius->get<float>();
        }
        read.sphere = shape.Value();
    }
    return R::Success(std::move(read));
}

Ref<Physics::Collider> VolumePlacement::Create(const std::string& fallbackName) const {
    // Tested before the placement is built, because that step already adds an object to the scene.
    if (!box && !sphere) return {};
    const Ref<GameObject> object = placement.Create(fallbackName);
    Ref<Physics::Collider> collider;
    if (box) {
        const Ref<Physics::BoxCollider> added = object->AddComponent<Physics::BoxCollider>();
        added->SetIsTrigger(true);
        added->SetCenter(box->center);
        added->SetSize(box->size);
        collider = added;
    }
    // Not an else: with both shapes given, the object carries two triggers, and the assignment
    // below replaces the box as the returned collider.
    if (sphere) {
        const Ref<Physics::SphereCollider> added = object->AddComponent<Physics::SphereCollider>();
        added->SetIsTrigger(true);
        added->SetCenter(sphere->center);
        added->SetRadius(sphere->radius);
        collider = added;
    }
    return collider;
}

}  // namespace Orvex::MP
