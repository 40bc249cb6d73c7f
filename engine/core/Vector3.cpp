/*
 * Implements the 3D float vector operations: interpolation, stepping towards a target, angles,
 * projection and building perpendicular axes. The larger ones are built from the smaller:
 * RotateTowards measures with Angle and turns with Slerp, and OrthoNormalize relies on
 * ProjectOnPlane. Very short vectors have no usable direction, so the methods that need one test
 * for them first and fall back to a straight line, a zero result or a fixed axis. SmoothDamp keeps
 * its state in the caller's velocity.
 */
#include "engine/core/Vector3.h"

#include <cmath>

#include "engine/core/Invariant.h"

float Vector3::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector3 Vector3::Normalized() const {
    const float length = Magnitude();
    if (length > 1e-5f) return *this / length;
    return zero;
}

float Vector3::operator[](int index) const {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            return 0.0f;
    }
}

float& Vector3::operator[](int index) {
    // Shared by out-of-range accesses on the same thread and cleared on each, so a stray write
    // neither touches a component nor shows up in the next stray read.
    static thread_local float scratch = 0.0f;
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            scratch = 0.0f;
            return scratch;
    }
}

std::string Vector3::ToString() const {
    return ToString("F2");
}

std::string Vector3::ToString(std::string_view format) const {
    if (format.empty()) format = "F2";
    return "(" + Invariant::FormatValue(x, format) + ", " + Invariant::FormatValue(y, format) + ", " +
           Invariant::FormatValue(z, format) + ")";
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Splits both vectors into direction and length, turns the direction and blends the length
// separately. Halfway from (2, 0, 0) to (0, 4, 0), the length is 3 and the turn 45 degrees, giving
// about (2.12, 2.12, 0).
Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // Dividing by such a length would give a meaningless direction, so the points are blended in a
    // straight line.
    if (lengthA < 1e-6f || lengthB < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 from = a / lengthA;
    const Vector3 to = b / lengthB;
    const float length = lengthA + (lengthB - lengthA) * t;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float cosine = Mathf::Clamp(Dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    // Nearly equal directions have a cross product too small to yield an axis, and a normalized
    // straight blend is as good at this angle.
    if (angle < 1e-5f) return LerpUnclamped(from, to, t).Normalized() * length;
    Vector3 axis = Cross(from, to);
    if (axis.SqrMagnitude() < 1e-12f) {
        // Opposite directions: turn about any axis perpendicular to the start.
        axis = Cross(from, std::fabs(from.x) < 0.9f ? right : up);
    }
    // The rotation formula below holds only for a unit axis.
    axis.Normalize();
    // Rodrigues' rotation of from about axis by a fraction of the angle.
    const float turn = angle * t;
    // The last term is the part of from along the axis, which is about zero here because the axis
    // is perpendicular to from.
    const Vector3 turned = from * std::cos(turn) + Cross(axis, from) * std::sin(turn) +
                           axis * (Dot(axis, from) * (1.0f - std::cos(turn)));
    return turned * length;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float sqrDistance = delta.SqrMagnitude();
    // Arrival returns the target itself, free of rounding error, and covers the zero distance that
    // could not be divided by. A negative step never arrives and moves away instead.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float currentLength = current.Magnitude();
    const float targetLength = target.Magnitude();
    const float length = Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
    // Without a direction at one end there is no angle to turn through, so only the magnitude
    // limit applies.
    if (currentLength < 1e-6f || targetLength < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    const float angle = Angle(current, target) * Mathf::Deg2Rad;
    // Already aligned: only the length changes, and the division by angle below is avoided.
    if (angle < 1e-6f) return target.Normalized() * length;
    // The share of the whole angle allowed in this step: a limit of 0.5236 against 1.5708 radians
    // gives a third, a turn of 30 out of 90 degrees. Slerp clamps a negative share to 0.
    const float t = Mathf::Min(1.0f, maxRadiansDelta / angle);
    // Unit inputs keep Slerp's own length blending out of the result, so the separately limited
    // length decides alone.
    return Slerp(current / currentLength, target / targetLength, t).Normalized() * length;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    if (deltaTime <= 0.0f) return current;
    // Keeps omega finite when the caller passes zero or a negative time.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it, so the remaining offset shrinks smoothly for long
    // steps as well.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 originalTarget = target;
    // Capping the offset caps the speed; the target is then rebuilt from the capped offset, which
    // is why the original was saved first.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Never overshoot the original target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = zero;
    }
    return output;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // atan2 of the sine and cosine parts keeps small angles that acos would round to zero.
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float angle = Angle(from, to);
    // Only the sign comes from axis, so its length does not matter; the size is still the full
    // angle between the vectors.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    const float sqrLength = Dot(onNormal, onNormal);
    // A normal this short would make the division blow up. ProjectOnPlane then subtracts zero and
    // returns its vector unchanged.
    if (sqrLength < 1e-12f) return zero;
    return onNormal * (Dot(vector, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    return vector - Project(vector, planeNormal);
}

// Flips the component along inNormal, which must have unit length or that component is scaled
// wrongly.
Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    const float sqrLength = vector.SqrMagnitude();
    if (sqrLength > maxLength * maxLength) return vector / std::sqrt(sqrLength) * maxLength;
    return vector;
}

// The normal is settled first because the tangent is derived from it; only the tangent gives way
// when the two are not perpendicular.
void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal.Normalize();
    if (normal == zero) normal = forward;
    tangent = ProjectOnPlane(tangent, normal).Normalized();
    // The tangent was zero or parallel to the normal. With |normal.x| at 0.9 or more, its y is at
    // most about 0.44, so up is never parallel to it; otherwise right is not.
    if (tangent == zero) tangent = Cross(normal, std::fabs(normal.x) < 0.9f ? right : up).Normalized();
}
