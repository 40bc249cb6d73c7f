#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

#include <cstdint>

namespace Orvex::MP {

// The change-detection hashes that every device computes alike, so the values are fixed:
//
// - Float(f): the single's bit pattern read as a signed integer; +0 and -0 give 0, every NaN gives
//   0x7F800000.
// - Bool(b): 1 or 0. An integer is its own hash.
// - Vector(x, y, z) = h(x) ^ (h(y) << 2) ^ (h(z) >> 2); the quaternion adds ^ (h(w) >> 1). Shifts are
//   on 32 bits: the left shift drops the high bits, the right shift keeps the sign.
// - Member(...) overloads give the member hash: 0 for a vector or quaternion whose squared length
//   is below 0.00001 (a body at rest hashes like a missing member).
// - Widen(h): the 64-bit form that whole-state sums and member tables keep (sign-extended).
struct SyncHash {
    static std::int32_t Float(float value);
    static constexpr std::int32_t Bool(bool value) { return value ? 1 : 0; }
    static std::int32_t Vector(float x, float y, float z);
    static std::int32_t Vector(Vector3 v) { return Vector(v.x, v.y, v.z); }
    static std::int32_t Quat(float x, float y, float z, float w);
    static std::int32_t Quat(Quaternion q) { return Quat(q.x, q.y, q.z, q.w); }

    static constexpr float ZeroSquaredLength = 0.00001f;
    static std::int32_t Member(Vector2 v);
    static std::int32_t Member(Vector3 v);
    static std::int32_t Member(Vector4 v);
    static std::int32_t Member(Quaternion q);

    static constexpr std::int64_t Widen(std::int32_t hash) { return static_cast<std::int64_t>(hash); }
};

}  // namespace Orvex::MP
