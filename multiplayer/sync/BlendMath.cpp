/*
 * Blends two vectors by turning the direction along the arc between them while the length changes
 * linearly, and blends in a straight line where a direction is missing or the angle is tiny.
 */
#include "multiplayer/sync/BlendMath.h"

#include <algorithm>
#include <cmath>

namespace Orvex::MP::BlendMath {

Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // A vector this short has no usable direction, and dividing by its length could give
    // infinities or NaN.
    if (lengthA < 1e-6f || lengthB < 1e-6f) return Vector3::LerpUnclamped(a, b, t);
    const Vector3 from = a / lengthA;
    const Vector3 to = b / lengthB;
    const float length = lengthA + (lengthB - lengthA) * t;
    // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN.
    const float cosine = std::clamp(Vector3::Dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    if (angle < 1e-5f) return Vector3::LerpUnclamped(from, to, t).Normalized() * length;
    Vector3 axis = Vector3::Cross(from, to);
    // Opposite directions give no axis, so one is made from a world axis that `from` is not close
    // to.
    if (axis.SqrMagnitude() < 1e-12f)
        axis = Vector3::Cross(from, std::fabs(from.x) < 0.9f ? Vector3::right : Vector3::up);
    axis.Normalize();
    const float turn = angle * t;
    // Turns `from` about the axis. For (2,0,0) and (0,4,0) at t = 0.5 the turn is 45 degrees and
    // the length 3, giving about (2.12, 2.12, 0).
    const Vector3 turned = from * std::cos(turn) + Vector3::Cross(axis, from) * std::sin(turn) +
                           axis * (Vector3::Dot(axis, from) * (1.0f - std::cos(turn)));
    return turned * length;
}

}  // namespace Orvex::MP::BlendMath
