/*
 * Builds planes and answers distance, side and ray queries, which rely on a unit normal to give
 * true lengths.
 */
#include "engine/core/Plane.h"

Plane::Plane(Vector3 inNormal, Vector3 inPoint) {
    SetNormalAndPosition(inNormal, inPoint);
}

Plane::Plane(Vector3 a, Vector3 b, Vector3 c) {
    normal = Vector3::Cross(b - a, c - a).Normalized();
    distance = -Vector3::Dot(normal, a);
}

void Plane::SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) {
    // The distance must use the normalised normal: (0, 2, 0) through (0, 3, 0) gives distance -3,
    // not -6.
    normal = inNormal.Normalized();
    distance = -Vector3::Dot(normal, inPoint);
}

Plane Plane::Flipped() const {
    Plane flipped = *this;
    flipped.Flip();
    return flipped;
}

bool Plane::SameSide(Vector3 a, Vector3 b) const {
    const float da = GetDistanceToPoint(a);
    const float db = GetDistanceToPoint(b);
    // Points on the plane count with the negative side, as in GetSide.
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
}

Vector3 Plane::ClosestPointOnPlane(Vector3 point) const {
    return point - normal * GetDistanceToPoint(point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float towards = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    // From y = 5 straight down to y = 0: -5 / -1 = 5.
    enter = towards / along;
    return enter > 0.0f;
}
