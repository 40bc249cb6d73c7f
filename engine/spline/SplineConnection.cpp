/*
 * Keeps the two sides of a join in step: the list here and the `joined` reference inside each
 * point. AddControlPoint writes both and RemoveControlPoint clears both, and replacing the list
 * goes through these two. ControlPoints first drops references that have gone empty, so loops over
 * its result can dereference the entries.
 */
#include "engine/spline/SplineConnection.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"

namespace Splines {

SplineConnection::SplineConnection() {
    SetFrameSteps(FrameSteps::None);
}

void SplineConnection::Reflect(TypeBuilder<SplineConnection>& type) {
    type.Base<Behaviour>().Property("controlPoints", &SplineConnection::ControlPoints,
                                    &SplineConnection::SetControlPoints);
}

bool SplineConnection::Contains(Ref<SplineControlPoint> point) const {
    return point && std::find(points.begin(), points.end(), point) != points.end();
}

const std::vector<Ref<SplineControlPoint>>& SplineConnection::ControlPoints() {
    std::erase_if(points, [](const Ref<SplineControlPoint>& p) { return !p; });
    return points;
}

bool SplineConnection::AddControlPoint(Ref<SplineControlPoint> point) {
    if (!point || !IsAlive() || IsDying()) return false;
    if (Contains(point)) return true;
    const Ref<Spline> spline = point->spline();
    for (const Ref<SplineControlPoint>& other : ControlPoints()) {
        // A point without a spline skips this test, so several such points can share a connection.
        if (spline && other->spline() == spline) {
            Log::Warning("Spline", "connection \"" + name() + "\" already joins a point of spline \"" +
                                       spline->name() + "\"; \"" + point->name() + "\" is not added");
            return false;
        }
    }
    // Comes after the refusal above, so a refused point stays in its old connection. The removal
    // also resets `joined`, so it has to run before the new value is written.
    if (const Ref<SplineConnection> previous = point->joined; previous && previous.Get() != this) {
        Log::Info("Spline", "control point \"" + point->name() + "\" moves from connection \"" +
                                previous->name() + "\" to \"" + name() + "\"");
        previous->RemoveControlPoint(point);
    }
    points.push_back(point);
    point->joined = Ref<SplineConnection>(this);
    return true;
}

void SplineConnection::AddControlPoints(const std::vector<Ref<SplineControlPoint>>& added) {
    for (const Ref<SplineControlPoint>& point : added) AddControlPoint(point);
}

void SplineConnection::RemoveControlPoint(Ref<SplineControlPoint> point) {
    const auto it = std::find(points.begin(), points.end(), point);
    if (it == points.end() || !point) return;
    points.erase(it);
    if (point->joined.Get() == this) point->joined.Reset();
}

void SplineConnection::SetControlPoints(std::vector<Ref<SplineControlPoint>> list) {
    // Loops over a copy, because RemoveControlPoint erases from `points` and would invalidate the
    // iterators.
    for (const Ref<SplineControlPoint>& point : std::vector<Ref<SplineControlPoint>>(points))
        RemoveControlPoint(point);
    AddControlPoints(list);
}

void SplineConnection::OnDestroy() {
    // Frees the points directly, without erasing them one at a time from the list being walked.
    for (const Ref<SplineControlPoint>& point : ControlPoints())
        if (point->joined.Get() == this) point->joined.Reset();
    points.clear();
}

}  // namespace Splines
