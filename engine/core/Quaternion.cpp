/*
 * Converts rotations between quaternions, Euler angles, axis and angle, and direction vectors, and
 * blends between them. Euler composes the turns as Y * X * Z and EulerRadians takes them apart in
 * that same order, so the two must change together. LookRotation builds three axes and hands them
 * to FromBasis, while the spherical blends fall back to the linear one for close inputs. A
 * quaternion and its negation are the same rotation, which is why the blends and Angle look at the
 * sign of the dot product. Inputs too short to give a direction mostly yield identity.
 */
#include "engine/core/Quaternion.h"

#include <cmath>

#include "engine/core/Invariant.h"

namespace {

// Wraps degrees into [0, 360), also when float rounding lands exactly on 360.
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped == 0.0f ? 0.0f : wrapped;  // no "-0"
}

// Rotation from an orthonormal basis given as the images of the unit axes.
Quaternion FromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
    const float m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
    const float m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
    const float m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves for a component that is well away from zero and divides by four times it.
    // A half turn about x has trace -1 and w = 0, so the first formula would fail; the second gets
    // s = 4 and x = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vector3 AnyPerpendicular(Vector3 v) {
    // Crossing with a nearly parallel axis would give almost zero, so up replaces right once v
    // leans strongly along x.
    const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Cross(v, other).Normalized();
}

}  // namespace

Vector3 Quaternion::EulerRadians() const {
    const Quaternion q = Normalized();
    // Rotation matrix entries needed for the Y * X * Z decomposition.
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    // Rounding can push the value slightly past 1, where asin would return NaN.
    const float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) < 0.99999f) {
        ex = std::asin(sinX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis, so put it all in Y.
        ex = sinX > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {ex, ey, ez};
}

Vector3 Quaternion::EulerAngles() const {
    const Vector3 radians = EulerRadians();
    return {WrapDegrees(radians.x * Mathf::Rad2Deg), WrapDegrees(radians.y * Mathf::Rad2Deg),
            WrapDegrees(radians.z * Mathf::Rad2Deg)};
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    // Avoids dividing by a length near zero.
    if (length < 1e-10f) return identity;
    return {x / length, y / length, z / length, w / length};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = Normalized();
    const float clampedW = Mathf::Clamp(q.w, -1.0f, 1.0f);
    // The angle runs from 0 to 360 degrees; a negative w gives more than 180, with the axis left
    // as stored.
    angle = 2.0f * std::acos(clampedW) * Mathf::Rad2Deg;
    const float s = std::sqrt(1.0f - clampedW * clampedW);
    // Near 0 or 360 degrees the axis can't be recovered, so right stands in for it.
    axis = s < 1e-6f ? Vector3::right : Vector3{q.x / s, q.y / s, q.z / s};
}

std::string Quaternion::ToString() const {
    return "(" + Invariant::Fixed(x, 5) + ", " + Invariant::Fixed(y, 5) + ", " + Invariant::Fixed(z, 5) +
           ", " + Invariant::Fixed(w, 5) + ")";
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    const float hx = x * Mathf::Deg2Rad * 0.5f;
    const float hy = y * Mathf::Deg2Rad * 0.5f;
    const float hz = z * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;  // Z first, then X, then Y
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    if (unit == Vector3::zero) return identity;
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 zAxis = forward.Normalized();
    if (zAxis == Vector3::zero) return identity;
    // up need not be perpendicular to forward: it only fixes the plane, and the real y axis is
    // computed from the other two.
    const Vector3 xAxis = Vector3::Cross(up, zAxis).Normalized();
    if (xAxis == Vector3::zero) return FromToRotation(Vector3::forward, zAxis);  // up parallel to forward
    const Vector3 yAxis = Vector3::Cross(zAxis, xAxis);
    return FromBasis(xAxis, yAxis, zAxis);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity;
    // For opposite vectors the cross product and 1 + d both vanish, so the half turn needs an axis
    // of its own.
    if (d <= -1.0f + 1e-6f) return AngleAxis(180.0f, AnyPerpendicular(a));
    // Half-way quaternion: axis a x b with w = 1 + cos, normalised, turns a onto b.
    const Vector3 c = Vector3::Cross(a, b);
    // From x to y, c is (0, 0, 1) and w is 1, which normalises to a 90 degree turn about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

// Dividing by the squared length, not the length, gives the true inverse for quaternions that
// aren't of unit length too.
Quaternion Quaternion::Inverse(Quaternion rotation) {
    const float sqrLength = Dot(rotation, rotation);
    if (sqrLength < 1e-20f) return identity;
    return {-rotation.x / sqrLength, -rotation.y / sqrLength, -rotation.z / sqrLength,
            rotation.w / sqrLength};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, since acos is imprecise near 1.
    return dot > 0.999999f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.Normalized();
    b = b.Normalized();
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {  // take the shorter arc
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    // Below roughly 1.8 degrees between the quaternions sinTheta gets close to zero, and the
    // linear blend is nearly identical.
    if (cosine > 0.9995f) return LerpUnclamped(a, b, t);
    const float theta = std::acos(Mathf::Min(cosine, 1.0f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Returning here also avoids dividing by zero below.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 prevents overshooting, while
    // a negative limit turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}
