/*
 * Queries, ray tests and growth for the centred box. Most queries derive the two corners and
 * compare them axis by axis, while growth either rebuilds centre and extents from new corners
 * through SetMinMax or widens the extents directly. The shorter ray test and SqrDistance rest on
 * the fuller ray test and ClosestPoint.
 */
#include "engine/core/Bounds.h"

#include <cmath>
#include <utility>

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    // Extents come first because the centre is derived from them: min 2 and max 6 give extents 2
    // and centre 4.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::Contains(Vector3 p) const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 aMin = Min(), aMax = Max(), bMin = other.Min(), bMax = other.Max();
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
           aMax.z >= bMin.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter interval with each axis' slab.
    float tMin = -Mathf::Infinity;
    float tMax = Mathf::Infinity;
    const Vector3 min = Min(), max = Max();
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float direction = ray.direction[axis];
        // A ray parallel to this slab never crosses its planes, so dividing would give useless
        // values; it misses when it starts outside and otherwise puts no limit on the interval.
        if (std::fabs(direction) < 1e-12f) {
            if (origin < min[axis] || origin > max[axis]) return false;
            continue;
        }
        float t1 = (min[axis] - origin) / direction;
        float t2 = (max[axis] - origin) / direction;
        // A negative direction meets the max plane first, so swap to keep t1 as entry and t2 as
        // exit.
        if (t1 > t2) std::swap(t1, t2);
        tMin = Mathf::Max(tMin, t1);
        tMax = Mathf::Min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // The whole box lies behind the origin; distance is left untouched, as on the other misses.
    if (tMax < 0.0f) return false;
    distance = Mathf::Max(tMin, 0.0f);
    return true;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

Vector3 Bounds::ClosestPoint(Vector3 point) const {
    const Vector3 min = Min(), max = Max();
    return {Mathf::Clamp(point.x, min.x, max.x), Mathf::Clamp(point.y, min.y, max.y),
            Mathf::Clamp(point.z, min.z, max.z)};
}

float Bounds::SqrDistance(Vector3 point) const {
    return (ClosestPoint(point) - point).SqrMagnitude();
}

void Bounds::Encapsulate(Vector3 point) {
    SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
}

void Bounds::Expand(float amount) {
    // Half goes to each side: size 2 expanded by 1 has extents 1.5, so size 3.
    extents += Vector3::one * (amount * 0.5f);
}
void Bounds::Expand(Vector3 amount) {
    extents += amount * 0.5f;
}

std::string Bounds::ToString() const {
    return "Center: " + center.ToString() + ", Extents: " + extents.ToString();
}
