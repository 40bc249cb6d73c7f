/*
 * Implements the 2D float vector operations that need square roots, trigonometry or text
 * formatting. Most work on copies and return a new value; SmoothDamp also updates a velocity that
 * the caller must keep and pass back on the next step. Lengths are compared squared where
 * possible, so a root is taken only when a division needs it.
 */
#include "engine/core/Vector2.h"

#include <cmath>

#include "engine/core/Invariant.h"

float Vector2::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector2 Vector2::Normalized() const {
    const float length = Magnitude();
    if (length > 1e-5f) return *this / length;
    return zero;
}

float Vector2::operator[](int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            return 0.0f;
    }
}

float& Vector2::operator[](int index) {
    // One slot per thread, cleared on each out-of-range access so that an earlier stray write is
    // not read back by the next one.
    static thread_local float scratch = 0.0f;
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            scratch = 0.0f;
            return scratch;
    }
}

std::string Vector2::ToString() const {
    return ToString("F2");
}

std::string Vector2::ToString(std::string_view format) const {
    if (format.empty()) format = "F2";
    return "(" + Invariant::FormatValue(x, format) + ", " + Invariant::FormatValue(y, format) + ")";
}

Vector2 Vector2::Min(Vector2 a, Vector2 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
}
Vector2 Vector2::Max(Vector2 a, Vector2 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
}
float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float sqrDistance = delta.SqrMagnitude();
    // The zero test prevents a division by zero below. A negative maxDistanceDelta skips the
    // arrival test and moves away from the target. From (0, 0) to (3, 4) with a step of 2.5, 25
    // exceeds 6.25 and the result is (1.5, 2).
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // No time has passed, so currentVelocity is left untouched too; this also keeps x positive
    // below.
    if (deltaTime <= 0.0f) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x), which stays between 0 and 1 for the positive x used
    // here.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector2 originalTarget = target;
    // Limiting the offset to maxSpeed * smoothTime bounds the speed: a far target is replaced by a
    // nearer one on the same line.
    const Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector2 output = target + (change + temp) * decay;
    // A positive dot product means the output has passed the real target. Snapping there and
    // clearing the velocity stops the spring from swinging back.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = zero;
    }
    return output;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    // Used only to detect a vector without direction; atan2 needs no normalized inputs.
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // atan2 of the sine and cosine parts keeps small angles that acos would round to zero.
    return std::atan2(std::fabs(from.x * to.y - from.y * to.x), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    const float angle = Angle(from, to);
    // The 2D cross product is negative for a clockwise turn: (1, 0) to (0, -1) gives -1, hence -90
    // degrees.
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

// inNormal must have unit length. (1, -1) against (0, 1) has a dot product of -1 and becomes (1,
// 1).
Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
    const float sqrLength = vector.SqrMagnitude();
    // A zero vector fails this strict comparison, so the division never sees a zero length.
    if (sqrLength > maxLength * maxLength) return vector / std::sqrt(sqrLength) * maxLength;
    return vector;
}
