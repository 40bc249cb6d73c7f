/*
 * Turns line renderers and trails into vertex data for triangle strips. Line and Trail gather
 * their points in strip order and scale the widths, then both hand over to Path, which measures
 * the distances along the points and appends two vertices per point to the caller's buffer.
 * Nothing is kept between calls, and the returned number counts vertices, not floats, so several
 * strips can share one buffer.
 */
#include "engine/platform/StripBuilder.h"

#include <cmath>

#include "engine/render/LineRenderer.h"
#include "engine/scene/Transform.h"

int StripBuilder::Line(const LineRenderer& line, const View& view, std::vector<float>& out) {
    std::vector<Vector3> points = line.GetPositions();
    if (!line.useWorldSpace)
        for (Vector3& p : points) p = line.transform()->TransformPoint(p);
    // Repeating the first point gives the closing segment vertices of its own. Two points stay
    // open, as closing them would run back over the same segment.
    if (line.loop && points.size() > 2) points.push_back(points.front());
    return Path(points, line.startWidth * line.widthMultiplier, line.endWidth * line.widthMultiplier,
                line.startColor, line.endColor, view, out);
}

int StripBuilder::Trail(const TrailRenderer& trail, const View& view, std::vector<float>& out) {
    std::vector<Vector3> points;
    points.reserve(std::size_t(trail.positionCount()) + 1);
    const Vector3 head = trail.transform()->position();
    if (trail.emitting) points.push_back(head);
    for (int i = trail.positionCount() - 1; i >= 0; --i) {
        const Vector3 p = trail.GetPosition(i);
        // Points within 1e-5 units of the previous one (1e-10 squared) are dropped, since they
        // would add no direction.
        if (points.empty() || (p - points.back()).SqrMagnitude() > 1e-10f) points.push_back(p);
    }
    return Path(points, trail.startWidth * trail.widthMultiplier, trail.endWidth * trail.widthMultiplier,
                trail.startColor, trail.endColor, view, out);
}

int StripBuilder::Path(const std::vector<Vector3>& points, float startWidth, float endWidth, Color startColor,
                       Color endColor, const View& view, std::vector<float>& out) {
    const std::size_t n = points.size();
    if (n < 2) return 0;
    std::vector<float> along(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + (points[i] - points[i - 1]).Magnitude();
    // Coinciding points give length 0; dividing by 1 instead makes t 0 rather than NaN.
    const float total = along[n - 1] > 0.0f ? along[n - 1] : 1.0f;
    Vector3 lastSide(0, 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = points[i];
        // The direction runs from the previous point to the next, so a corner's side averages both
        // segments; an end point stands in for its own absent neighbour.
        const Vector3 tangent = (points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0]).Normalized();
        const Vector3 toEye = view.orthographic ? -view.forward : (view.eye - p).Normalized();
        Vector3 side = Vector3::Cross(tangent, toEye);
        // Seen end-on the side is undefined: keep the previous one.
        side = side.SqrMagnitude() > 1e-12f ? side.Normalized() : lastSide;
        lastSide = side;
        const float t = along[i] / total;
        const float half = 0.5f * std::max(0.0f, startWidth + (endWidth - startWidth) * t);
        const Color c = Color::Lerp(startColor, endColor, t);
        for (int edge = 0; edge < 2; ++edge) {
            const Vector3 v = p + side * (edge == 0 ? half : -half);
            out.insert(out.end(),
                       {v.x, v.y, v.z, toEye.x, toEye.y, toEye.z, t, float(edge), c.r, c.g, c.b, c.a});
        }
    }
    return int(2 * n);
}
