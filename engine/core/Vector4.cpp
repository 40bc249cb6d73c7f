/*
 * Implements the four-component float vector operations, treating w like the other three
 * components in lengths, distances and blends. A homogeneous point is therefore not divided by w
 * here. Results are returned as new values, and only the writable index operator gives access to
 * the vector itself.
 */
#include "engine/core/Vector4.h"

#include <cmath>

#include "engine/core/Invariant.h"

float Vector4::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector4 Vector4::Normalized() const {
    const float length = Magnitude();
    // The threshold keeps tiny lengths from being divided by; those vectors become exactly zero.
    if (length > 1e-5f) return *this / length;
    return zero;
}

float Vector4::operator[](int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            return 0.0f;
    }
}

float& Vector4::operator[](int index) {
    // An out-of-range write needs somewhere to land; a thread-local slot avoids races between
    // threads and is reset before each use.
    static thread_local float scratch = 0.0f;
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            scratch = 0.0f;
            return scratch;
    }
}

std::string Vector4::ToString() const {
    return ToString("F2");
}

std::string Vector4::ToString(std::string_view format) const {
    // An empty format means the same two decimals as the overload without arguments.
    if (format.empty()) format = "F2";
    return "(" + Invariant::FormatValue(x, format) + ", " + Invariant::FormatValue(y, format) + ", " +
           Invariant::FormatValue(z, format) + ", " + Invariant::FormatValue(w, format) + ")";
}

Vector4 Vector4::Min(Vector4 a, Vector4 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
}

Vector4 Vector4::Max(Vector4 a, Vector4 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
}

float Vector4::Distance(Vector4 a, Vector4 b) {
    return (a - b).Magnitude();
}
// Clamping t keeps the result between a and b; call LerpUnclamped to extrapolate.
Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector4 Vector4::LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return a + (b - a) * t;
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    const Vector4 delta = target - current;
    const float sqrDistance = delta.SqrMagnitude();
    // Equal points must return here, since the division below needs a nonzero distance. Squares
    // hide the sign of maxDistanceDelta, hence the separate check that lets a negative step move
    // away.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

// The part of a along b. Dividing by the squared length means b need not be normalized: (3, 4, 0,
// 0) onto (2, 0, 0, 0) gives 6 / 4 = 1.5, so (3, 0, 0, 0).
Vector4 Vector4::Project(Vector4 a, Vector4 b) {
    const float sqrLength = Dot(b, b);
    if (sqrLength < 1e-12f) return zero;
    return b * (Dot(a, b) / sqrLength);
}
