#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Splines {

class SplineControlPoint;

// Joins control points of different splines at one place, in order: a follower or a driver at the
// end of one spline goes on along one of the others.
//
// - A point belongs to at most one connection: adding a point of another connection moves it here
//   (logged), adding one that is already here does nothing, and a point whose spline already has a
//   point here is refused (logged), so every entry is on a spline of its own.
// - Destroyed points drop out of the list; destroying the connection frees its points.
class SplineConnection : public Behaviour {
public:
    SplineConnection();

    static void Reflect(TypeBuilder<SplineConnection>& type);

    // Adds each point in order, as AddControlPoint does.
    void AddControlPoints(const std::vector<Ref<SplineControlPoint>>& added);
    // True when the point is in this connection afterwards.
    bool AddControlPoint(Ref<SplineControlPoint> point);
    void RemoveControlPoint(Ref<SplineControlPoint> point);
    bool Contains(Ref<SplineControlPoint> point) const;
    // The joined points, in the order they were added.
    const std::vector<Ref<SplineControlPoint>>& ControlPoints();
    // Replaces the whole list (scene data); the same rules apply to each point.
    void SetControlPoints(std::vector<Ref<SplineControlPoint>> list);

    void OnDestroy() override;

private:
    std::vector<Ref<SplineControlPoint>> points;
};

}  // namespace Splines
