#pragma once

#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"

// An infinite plane: the points p with Dot(normal, p) + distance == 0.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;

    Plane() = default;
    // The normal is normalised.
    Plane(Vector3 inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}
    Plane(Vector3 inNormal, Vector3 inPoint);
    // Through three points, facing the side from which they run clockwise.
    Plane(Vector3 a, Vector3 b, Vector3 c);

    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint);
    void Flip() { normal = -normal, distance = -distance; }
    Plane Flipped() const;
    // Signed distance: positive on the side the normal points to.
    float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(Vector3 a, Vector3 b) const;
    Vector3 ClosestPointOnPlane(Vector3 point) const;
    // Distance along the ray to the plane. False when the ray is parallel (enter = 0) or the plane is
    // behind the origin (enter negative).
    bool Raycast(const Ray& ray, float& enter) const;
};
