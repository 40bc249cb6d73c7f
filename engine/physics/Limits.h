#pragma once
#include <string_view>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

// Bounds on the values that scene data, mod files and the network may set on physics objects.
// Each check logs one error naming the member ("[Physics] BoxCollider.size ...") and returns false
// when the value is refused; the caller then changes nothing.
namespace Physics::Limits {

inline constexpr float MaxLength = 100000.0f;    // metres: sizes, radii, distances, centres
inline constexpr float MaxMass = 1.0e9f;         // kilograms
inline constexpr float MaxCoefficient = 1.0e9f;  // drags, springs, dampers, forces, torques
inline constexpr float MaxSpeed = 1.0e5f;        // m/s and rad/s
inline constexpr int MaxMeshTriangles = 100000;  // triangles of one mesh collider

// A finite number in [min, max].
bool InRange(float value, float min, float max, std::string_view member);
// A finite number in (0, max].
bool Positive(float value, float max, std::string_view member);
// Every component finite and within [-max, max].
bool Finite(Vector3 value, float max, std::string_view member);
// Every component finite and within [min, max].
bool InRange(Vector3 value, float min, float max, std::string_view member);
// A finite rotation of non-zero length (it is normalised by the caller).
bool Finite(Quaternion value, std::string_view member);

}  // namespace Physics::Limits
