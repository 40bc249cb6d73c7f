/*
 * Tests numbers, vectors and rotations against bounds and logs one error per refusal, naming the
 * member, so a setter can simply return on false. Finite for vectors is InRange with symmetric
 * bounds, and refusals end in Refuse. Values are never adjusted.
 */
#include "engine/physics/Limits.h"

#include <cmath>
#include <string>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"

namespace Physics::Limits {
namespace {
void Refuse(std::string_view member, std::string_view why) {
    Log::Error("Physics", std::string(member) + " refused: " + std::string(why));
}
std::string Number(float value) {
    return std::isfinite(value) ? Invariant::ToString(value)
                                : std::string(std::isnan(value) ? "NaN" : "infinite");
}
}  // namespace

bool InRange(float value, float min, float max, std::string_view member) {
    if (std::isfinite(value) && value >= min && value <= max) return true;
    Refuse(member, Number(value) + " is not a number in [" + Invariant::ToString(min) + ", " +
                       Invariant::ToString(max) + "]");
    return false;
}

bool Positive(float value, float max, std::string_view member) {
    // The lower bound is exclusive, so zero is refused, whereas InRange accepts both of its ends.
    if (std::isfinite(value) && value > 0.0f && value <= max) return true;
    Refuse(member, Number(value) + " is not a number in (0, " + Invariant::ToString(max) + "]");
    return false;
}

bool Finite(Vector3 value, float max, std::string_view member) {
    return InRange(value, -max, max, member);
}

bool InRange(Vector3 value, float min, float max, std::string_view member) {
    for (const float c : {value.x, value.y, value.z})
        if (!std::isfinite(c) || c < min || c > max) {
            // The whole vector is logged at the first bad component, so two bad components still
            // give one error.
            Refuse(member, "(" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) +
                               ") has a component outside [" + Invariant::ToString(min) + ", " +
                               Invariant::ToString(max) + "]");
            return false;
        }
    return true;
}

bool Finite(Quaternion value, std::string_view member) {
    // This is the squared length, so 1e-12 stands for a length of 1e-6. NaN or infinity in a
    // component carries into the sum and fails; a rotation that is not of unit length, such as (0,
    // 0, 0, 2) with sum 4, passes.
    const float length = value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w;
    if (std::isfinite(length) && length > 1e-12f) return true;
    Refuse(member, "the rotation is not finite or has no length");
    return false;
}

}  // namespace Physics::Limits
