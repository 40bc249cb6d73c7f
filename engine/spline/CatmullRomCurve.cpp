#include "engine/spline/CatmullRomCurve.h"

#include <algorithm>
#include <cmath>

namespace Splines {

namespace {

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Tangent at p1 of the non-uniform Catmull-Rom through p0, p1, p2 with knot gaps k0 (p0 to p1)
// and k1 (p1 to p2), scaled to a segment whose parameter runs over `span` knot units.
Vector3 Tangent(Vector3 p0, Vector3 p1, Vector3 p2, float k0, float k1, float span) {
    const Vector3 m = (p1 - p0) / k0 - (p2 - p0) / (k0 + k1) + (p2 - p1) / k1;
    return m * span;
}

}  // namespace

bool CatmullRomCurve::Build(const std::vector<Vector3>& points, bool closed) {
    segments.clear();
    const int count = int(points.size());
    if (count < 2 || (closed && count < 3)) return false;
    for (int i = 0; i < count; ++i) {
        if (!IsFinite(points[std::size_t(i)])) return false;
        const int next = i + 1 < count ? i + 1 : (closed ? 0 : -1);
        if (next < 0) continue;
        if (Vector3::Distance(points[std::size_t(i)], points[std::size_t(next)]) < MinimumPointGap)
            return false;
    }

    // Neighbour i of the point list, with mirrored phantom points past the ends of an open curve.
    auto at = [&](int i) -> Vector3 {
        if (closed) return points[std::size_t(((i % count) + count) % count)];
        if (i < 0) return points[0] * 2.0f - points[1];
        if (i >= count) return points[std::size_t(count - 1)] * 2.0f - points[std::size_t(count - 2)];
        return points[std::size_t(i)];
    };
    const int segmentCount = closed ? count : count - 1;
    segments.reserve(std::size_t(segmentCount));
    for (int s = 0; s < segmentCount; ++s) {
        const Vector3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        const float k0 = std::sqrt(Vector3::Distance(p0, p1));
        const float k1 = std::sqrt(Vector3::Distance(p1, p2));
        const float k2 = std::sqrt(Vector3::Distance(p2, p3));
        const Vector3 m1 = Tangent(p0, p1, p2, k0, k1, k1);
        const Vector3 m2 = Tangent(p1, p2, p3, k1, k2, k1);
        // Hermite form of the segment from p1 to p2 with tangents m1 and m2.
        Cubic cubic;
        cubic.a = p1 * 2.0f - p2 * 2.0f + m1 + m2;
        cubic.b = p2 * 3.0f - p1 * 3.0f - m1 * 2.0f - m2;
        cubic.c = m1;
        cubic.d = p1;
        if (!IsFinite(cubic.a) || !IsFinite(cubic.b) || !IsFinite(cubic.c)) {
            segments.clear();
            return false;
        }
        segments.push_back(cubic);
    }
    return true;
}

const CatmullRomCurve::Cubic& CatmullRomCurve::SegmentAt(int segment) const {
    return segments[std::size_t(std::clamp(segment, 0, int(segments.size()) - 1))];
}

Vector3 CatmullRomCurve::Position(int segment, float t) const {
    if (segments.empty()) return Vector3::zero;
    const Cubic& c = SegmentAt(segment);
    return ((c.a * t + c.b) * t + c.c) * t + c.d;
}

Vector3 CatmullRomCurve::Derivative(int segment, float t) const {
    if (segments.empty()) return Vector3::zero;
    const Cubic& c = SegmentAt(segment);
    return (c.a * (3.0f * t) + c.b * 2.0f) * t + c.c;
}

}  // namespace Splines
