#include "multiplayer/sync/SyncHash.h"

#include <bit>
#include <cmath>

namespace Orvex::MP {

namespace {

// Shifts as the wire's 32-bit integers do them, without the undefined left shift of a negative.
std::int32_t ShiftLeft(std::int32_t value, int bits) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << bits);
}
std::int32_t ShiftRight(std::int32_t value, int bits) {
    return value >> bits;  // arithmetic on every compiler we build with (C++20 defines it)
}

}  // namespace

std::int32_t SyncHash::Float(float value) {
    if (std::isnan(value)) return 0x7F800000;
    if (value == 0.0f) return 0;  // both zeros
    return std::bit_cast<std::int32_t>(value);
}

std::int32_t SyncHash::Vector(float x, float y, float z) {
    return Float(x) ^ ShiftLeft(Float(y), 2) ^ ShiftRight(Float(z), 2);
}

std::int32_t SyncHash::Quat(float x, float y, float z, float w) {
    return Float(x) ^ ShiftLeft(Float(y), 2) ^ ShiftRight(Float(z), 2) ^ ShiftRight(Float(w), 1);
}

std::int32_t SyncHash::Member(Vector2 v) {
    if (v.x * v.x + v.y * v.y < ZeroSquaredLength) return 0;
    return Float(v.x) ^ ShiftLeft(Float(v.y), 2);
}

std::int32_t SyncHash::Member(Vector3 v) {
    if (v.x * v.x + v.y * v.y + v.z * v.z < ZeroSquaredLength) return 0;
    return Vector(v);
}

std::int32_t SyncHash::Member(Vector4 v) {
    if (v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w < ZeroSquaredLength) return 0;
    return Quat(v.x, v.y, v.z, v.w);
}

std::int32_t SyncHash::Member(Quaternion q) {
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < ZeroSquaredLength) return 0;
    return Quat(q);
}

}  // namespace Orvex::MP
