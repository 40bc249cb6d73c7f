#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

class GameObject;

namespace Physics {
class Rigidbody;
}
namespace Splines {
class SplineFollower;
}

namespace Orvex::MP {

// The slowly changing settings of a rigid body and of a spline follower as the documents that
// travel whole ("GameObject-Rigidbody", "GameObject-SplineController"), and the whole-state hashes
// that decide when a document is sent again.
//
// - Keys in their fixed order; nested vectors and rotations carry "type" after their components.
// - Floats are the shortest text that reads back as the same single; enumerations are the
//   registered member names (a flags value as its names joined by ", ").
// - Hashes are 64-bit sums of sign-widened 32-bit values, so every device computes the same number.
// - The registry must hold the physics and spline types (their enumeration names).
class StateDocuments {
public:
    using Document = nlohmann::ordered_json;

    static Document GameObjectNetworkData_Rigidbody(const Physics::Rigidbody& body);
    static std::int64_t GameObjectNetworkData_Rigidbody_HashCode(const Physics::Rigidbody& body);
    static Document GameObjectNetworkData_SplineController(const Splines::SplineFollower& follower);
    static std::int64_t GameObjectNetworkData_SplineController_HashCode(
        const Splines::SplineFollower& follower);

    // Names from the root down joined by "/", the object itself included ("" for none).
    static std::string HierarchyPath(const GameObject* object);
    // The hierarchy path of the object carrying the follower's spline; "" without a spline.
    static std::string SplinePath(const Splines::SplineFollower& follower);
    // "DirectionDampingTime" travels as the number's text.
    static std::string NumberText(float value);
};

}  // namespace Orvex::MP
