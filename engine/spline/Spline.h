#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineGeometry.h"

template <class T>
class TypeBuilder;

namespace Splines {

class SplineControlPoint;
class SplineProcessor;

// A curve through the control points under this object, with cached world-space samples.
//
// Control points: every direct child that carries a SplineControlPoint, active or not, in child
// order. The curve is a centripetal Catmull-Rom through all of them, so it starts on the first and
// ends on the last (a closed spline returns to the first).
//
// Refresh contract:
// - Moving, rotating, scaling or re-parenting the spline, an ancestor or a control point, adding
//   or removing a control point, or changing the settings marks the spline dirty. Every query
//   refreshes a dirty spline before it answers, so a query in the same frame as the change sees
//   it. Reordering the children, and a control point component destroyed on an inactive object,
//   are seen by the spline's late step.
// - Each refresh calls Refresh() on the spline's processors (SplineProcessor), after the samples
//   are rebuilt. A refresh asked for by a processor inside its own Refresh waits for the next query.
// - Outside input: fewer than two control points, coincident neighbours, non-finite positions or a
//   spacing that is not a positive number give an empty spline and one logged error (again only
//   after the spline was valid in between; a spline that has not woken yet reports once it has). Queries on
//   an empty spline answer with the spline's own origin: its position, forward and up, length 0, distance 0.
//
// Positions and directions are world space unless a query takes a Space.
class Spline : public Behaviour {
public:
    Spline();

    static void Reflect(TypeBuilder<Spline>& type);

    // Settings (scene data).
    bool closed() const { return closedLoop; }
    void SetClosed(bool value);
    float sampleSpacing() const { return spacing; }
    void SetSampleSpacing(float metres);

    // State.
    bool IsInitialized() const { return initialized; }
    // True when a change has not been refreshed yet.
    bool IsDirty();
    void SetDirty() { dirty = true; }
    // Rebuilds from the control points now, then calls the processors.
    void Refresh();
    // True when the spline (after refreshing) has no usable curve.
    bool IsEmpty();

    // Control points in curve order.
    const std::vector<Ref<SplineControlPoint>>& ControlPoints();
    int ControlPointCount() { return int(ControlPoints().size()); }
    // Its index in curve order, or -1 when it is not one of this spline's points.
    int IndexOf(Ref<SplineControlPoint> point);
    // The control point the curve ends on: the last one (empty when there is none).
    Ref<SplineControlPoint> LastVisibleControlPoint();
    // Distance along the curve of the control point with this index (0 for an empty spline).
    float ControlPointDistance(int index);

    // Measures.
    float Length();
    // Cached samples, start to end, both ends included; valid until the next refresh.
    const std::vector<Vector3>& SamplePositions();
    // A copy of the samples in an array from SplineArrayPool; give it back with Return.
    std::vector<Vector3> RentSamplePositions();
    // Relative position (0..1) to distance and back, both clamped to the spline.
    float RelativeToDistance(float relative);
    float DistanceToRelative(float distance);

    // Along the curve, by distance in metres.
    Vector3 GetPointAtDistance(float distance, Space space = Space::World);
    Vector3 GetTangentAtDistance(float distance);
    Vector3 GetNormalAtDistance(float distance);
    Quaternion GetRotationAtDistance(float distance);
    // The same on the polyline through the samples.
    Vector3 GetSampledPointAtDistance(float distance);
    Vector3 GetSampledTangentAtDistance(float distance);
    // The unit normal for a tangent: the spline's up made perpendicular to it.
    Vector3 NormalForTangent(Vector3 tangent);

    // Along the curve, by relative position (0 start, 1 end).
    Vector3 GetPosition(float relative) { return GetPointAtDistance(RelativeToDistance(relative)); }
    Vector3 GetTangent(float relative) { return GetTangentAtDistance(RelativeToDistance(relative)); }
    Vector3 GetNormal(float relative) { return GetNormalAtDistance(RelativeToDistance(relative)); }
    Quaternion GetRotation(float relative) { return GetRotationAtDistance(RelativeToDistance(relative)); }

    // The point of the spline nearest to a world position (origin and 0 for an empty spline).
    SplineProjection GetNearestPoint(Vector3 worldPosition);

    // Processors register themselves while enabled.
    void AddProcessor(Ref<SplineProcessor> processor);
    void RemoveProcessor(Ref<SplineProcessor> processor);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // Refreshes when something changed; `thorough` also compares the children's order and
    // components (once a frame, in the late step).
    void EnsureFresh(bool thorough = false);
    bool Changed(bool thorough);
    void CollectControlPoints();
    void NotifyProcessors();

    bool closedLoop = false;
    float spacing = 1.0f;  // metres between samples

    SplineGeometry geometry;
    std::vector<Ref<SplineControlPoint>> points;
    std::vector<Ref<Transform>> pointTransforms;  // same order as points
    std::vector<Vector3> pointPositions;          // scratch of the last refresh
    std::vector<Ref<SplineProcessor>> processors;
    std::vector<Ref<SplineProcessor>> notifying;  // scratch of NotifyProcessors
    int childCount = -1;                          // children of the spline at the last refresh
    std::uint64_t refreshedAt = 0;                // change clock at the last refresh
    std::uint64_t checkedAt = 0;                  // change clock at the last check that found nothing
    bool initialized = false;
    bool dirty = true;
    bool refreshing = false;
    bool reportedEmpty = false;
    bool awoken = false;
};

}  // namespace Splines
