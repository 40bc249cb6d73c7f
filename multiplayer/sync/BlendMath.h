#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace Orvex::MP::BlendMath {

// Values nearer than this in squared distance are equal (1e-10 in single precision).
inline constexpr float SameValueSqr = 9.99999944e-11f;

inline bool IsFinite(Vector3 v) {
    return v.x - v.x == 0.0f && v.y - v.y == 0.0f && v.z - v.z == 0.0f;
}
inline bool IsFinite(Quaternion q) {
    return q.x - q.x == 0.0f && q.y - q.y == 0.0f && q.z - q.z == 0.0f && q.w - q.w == 0.0f;
}

}  // namespace Orvex::MP::BlendMath
