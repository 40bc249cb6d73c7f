/*
 * Keeps the points of lines and trails and derives their bounds from them. A line's points are set
 * by its callers, while a trail adds and expires its own in LateUpdate. Both fall back to the
 * Renderer bounds while they have no points. World-space points must be shifted by hand when the
 * origin moves, as no transform carries them.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace {
// Needs a count of at least 1, since point(0) is read unconditionally; both callers test for empty
// first. Starting at the first point keeps the world origin out of the box.
template <class F>
Bounds BoundsOf(std::size_t count, F point) {
    Bounds box(point(0), Vector3());
    for (std::size_t i = 1; i < count; ++i) box.Encapsulate(point(i));
    return box;
}
}  // namespace

void LineRenderer::SetPositionCount(int count) {
    points.resize(std::size_t(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && std::size_t(index) < points.size()) points[std::size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && std::size_t(index) < points.size() ? points[std::size_t(index)] : Vector3();
}

Bounds LineRenderer::bounds() const {
    if (points.empty()) return Renderer::bounds();
    const Bounds box = BoundsOf(points.size(), [this](std::size_t i) { return points[i]; });
    // Local points give a local box, which still has to go through the object's transform.
    return useWorldSpace ? box : WorldBounds(box, transform().Get());
}

void LineRenderer::ShiftOrigin(Vector3 offset) {
    if (!useWorldSpace) return;  // local points move with the object
    for (Vector3& point : points) point -= offset;
}

TrailRenderer::TrailRenderer() {
    SetFrameSteps(FrameSteps::Late);
}

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && std::size_t(index) < points.size() ? points[std::size_t(index)].position : Vector3();
}

// Applies no distance check, so callers can lay points closer than minVertexDistance.
void TrailRenderer::AddPosition(Vector3 position) {
    points.push_back({position, Time::timeAsDouble()});
}

Bounds TrailRenderer::bounds() const {
    if (points.empty()) return Renderer::bounds();
    return BoundsOf(points.size(), [this](std::size_t i) { return points[i].position; });
}

void TrailRenderer::ShiftOrigin(Vector3 offset) {
    for (Point& point : points) point.position -= offset;
}

void TrailRenderer::LateUpdate() {
    const double now = Time::timeAsDouble();
    // Runs before the emitting test so that a stopped trail still fades out. With time 5, a point
    // laid at 10.0 stays at 15.0 and goes on the first frame after that.
    std::erase_if(points, [&](const Point& p) { return now - p.time > double(time); });
    if (!emitting) return;
    const Vector3 here = transform()->position();
    // An emptied trail lays a point at once, even when the object has not moved.
    if (points.empty() || Vector3::Distance(points.back().position, here) >= minVertexDistance)
        AddPosition(here);
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& type) {
    type.Base<Renderer>()
        .Property("positions", &LineRenderer::GetPositions, &LineRenderer::SetPositions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier);
}

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& type) {
    type.Base<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor);
}
