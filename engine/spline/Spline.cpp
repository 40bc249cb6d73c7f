#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/spline/SplineArrayPool.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineProcessor.h"

namespace Splines {

Spline::Spline() {
    SetFrameSteps(FrameSteps::Late);
}

void Spline::Reflect(TypeBuilder<Spline>& type) {
    type.Base<Behaviour>()
        .Property("closed", &Spline::closed, &Spline::SetClosed)
        .Property("sampleSpacing", &Spline::sampleSpacing, &Spline::SetSampleSpacing);
}

void Spline::SetClosed(bool value) {
    if (value == closedLoop) return;
    closedLoop = value;
    dirty = true;
}

void Spline::SetSampleSpacing(float metres) {
    if (metres == spacing) return;
    spacing = metres;  // checked at refresh, where a bad value reads as an empty spline
    dirty = true;
}

// ----- refresh -----

bool Spline::Changed(bool thorough) {
    if (!initialized || dirty) return true;
    // The owner's transform for the length of this call: the check runs before every query.
    const Transform* own = Owner() != nullptr ? Owner()->TransformPtr() : nullptr;
    if (own == nullptr) return false;
    const std::uint64_t clock = Transform::ChangeClock();
    // Nothing anywhere moved since the last check: the common case for queries in a row.
    if (!thorough && clock == checkedAt && own->childCount() == childCount) return false;

    // The spline or an ancestor moved, a child moved or was parented here, or one left.
    for (const Transform* t = own; t != nullptr; t = t->parent().Get())
        if (t->ChangeStamp() > refreshedAt) return true;
    if (own->ChildChangeStamp() > refreshedAt || own->childCount() != childCount) return true;
    if (thorough) {
        // What no stamp shows: control points destroyed or reordered among the same children.
        int next = 0;
        for (int i = 0; i < childCount && next < int(pointTransforms.size()); ++i)
            if (own->GetChild(i) == pointTransforms[std::size_t(next)]) ++next;
        if (next != int(pointTransforms.size())) return true;
        for (const Ref<SplineControlPoint>& point : points)
            if (!point) return true;
    }
    checkedAt = clock;
    return false;
}

void Spline::EnsureFresh(bool thorough) {
    if (refreshing) return;  // a processor asking inside its Refresh sees the current state
    if (Changed(thorough)) Refresh();
}

bool Spline::IsDirty() {
    return Changed(false);
}

void Spline::CollectControlPoints() {
    points.clear();
    pointTransforms.clear();
    pointPositions.clear();
    const Transform* own = transform().Get();
    childCount = own != nullptr ? own->childCount() : 0;
    for (int i = 0; i < childCount; ++i) {
        const Ref<Transform> child = own->GetChild(i);
        const Ref<SplineControlPoint> point =
            child ? child->GetComponent<SplineControlPoint>() : Ref<SplineControlPoint>();
        if (!point) continue;
        points.push_back(point);
        pointTransforms.push_back(child);
        pointPositions.push_back(child->position());
    }
}

void Spline::Refresh() {
    if (refreshing) {
        dirty = true;
        return;
    }
    CollectControlPoints();
    const bool built = geometry.Build(pointPositions, closedLoop, spacing);
    // Before its awake step a spline may be half loaded (scene data may set a follower's fields
    // before the control points' positions): it reads as empty then, and reports only once awake.
    if (!built && !reportedEmpty && awoken) {
        Log::Error("Spline", "\"" + name() + "\": " + geometry.Error() + "; it reads as an empty spline");
    }
    reportedEmpty = !built && awoken;
    initialized = true;
    dirty = false;
    refreshedAt = checkedAt = Transform::ChangeClock();
    NotifyProcessors();
}

void Spline::NotifyProcessors() {
    std::erase_if(processors, [](const Ref<SplineProcessor>& p) { return !p; });
    if (processors.empty()) return;
    refreshing = true;
    // A copy, as processors may (un)register others while they run; kept for its buffer.
    notifying.assign(processors.begin(), processors.end());
    for (const Ref<SplineProcessor>& processor : notifying)
        if (processor) processor->Refresh();
    notifying.clear();
    refreshing = false;
}

void Spline::Awake() {
    awoken = true;
    dirty = true;  // what was built while loading is checked again, and reported if broken
}

void Spline::LateUpdate() {
    EnsureFresh(true);
}

void Spline::AddProcessor(Ref<SplineProcessor> processor) {
    if (!processor || std::find(processors.begin(), processors.end(), processor) != processors.end()) return;
    processors.push_back(processor);
}

void Spline::RemoveProcessor(Ref<SplineProcessor> processor) {
    std::erase(processors, processor);
}

bool Spline::IsEmpty() {
    EnsureFresh();
    return geometry.IsEmpty();
}

// ----- control points -----

const std::vector<Ref<SplineControlPoint>>& Spline::ControlPoints() {
    EnsureFresh();
    return points;
}

int Spline::IndexOf(Ref<SplineControlPoint> point) {
    const auto& list = ControlPoints();
    const auto it = std::find(list.begin(), list.end(), point);
    return it == list.end() || !point ? -1 : int(it - list.begin());
}

Ref<SplineControlPoint> Spline::LastVisibleControlPoint() {
    const auto& list = ControlPoints();
    return list.empty() ? Ref<SplineControlPoint>() : list.back();
}

float Spline::ControlPointDistance(int index) {
    EnsureFresh();
    return geometry.PointDistance(index);
}

// ----- measures and queries -----

float Spline::Length() {
    EnsureFresh();
    return geometry.Length();
}

const std::vector<Vector3>& Spline::SamplePositions() {
    EnsureFresh();
    return geometry.Samples();
}

std::vector<Vector3> Spline::RentSamplePositions() {
    const auto& samples = SamplePositions();
    std::vector<Vector3> copy = SplineArrayPool::Rent(samples.size());
    std::copy(samples.begin(), samples.end(), copy.begin());
    return copy;
}

float Spline::RelativeToDistance(float relative) {
    EnsureFresh();
    if (!std::isfinite(relative)) return 0.0f;
    return std::clamp(relative, 0.0f, 1.0f) * geometry.Length();
}

float Spline::DistanceToRelative(float distance) {
    EnsureFresh();
    const float length = geometry.Length();
    if (length <= 0.0f || !std::isfinite(distance)) return 0.0f;
    return std::clamp(distance / length, 0.0f, 1.0f);
}

Vector3 Spline::NormalForTangent(Vector3 tangent) {
    const Quaternion rotation = transform()->rotation();
    const Vector3 up = rotation * Vector3::up;
    Vector3 normal = (up - tangent * Vector3::Dot(up, tangent)).Normalized();
    if (normal.SqrMagnitude() > 0.0f) return normal;
    // A tangent along the spline's up: lean the normal towards the spline's back instead.
    const Vector3 back = rotation * Vector3::back;
    normal = (back - tangent * Vector3::Dot(back, tangent)).Normalized();
    return normal.SqrMagnitude() > 0.0f ? normal : up;
}

Vector3 Spline::GetPointAtDistance(float distance, Space space) {
    EnsureFresh();
    const Vector3 world = geometry.IsEmpty() ? transform()->position() : geometry.PositionAt(distance);
    return space == Space::World ? world : transform()->InverseTransformPoint(world);
}

Vector3 Spline::GetTangentAtDistance(float distance) {
    EnsureFresh();
    return geometry.IsEmpty() ? transform()->forward() : geometry.TangentAt(distance);
}

Vector3 Spline::GetNormalAtDistance(float distance) {
    EnsureFresh();
    return geometry.IsEmpty() ? transform()->up() : NormalForTangent(geometry.TangentAt(distance));
}

Quaternion Spline::GetRotationAtDistance(float distance) {
    EnsureFresh();
    if (geometry.IsEmpty()) return transform()->rotation();
    const Vector3 tangent = geometry.TangentAt(distance);
    return Quaternion::LookRotation(tangent, NormalForTangent(tangent));
}

Vector3 Spline::GetSampledPointAtDistance(float distance) {
    EnsureFresh();
    return geometry.IsEmpty() ? transform()->position() : geometry.SampledPositionAt(distance);
}

Vector3 Spline::GetSampledTangentAtDistance(float distance) {
    EnsureFresh();
    return geometry.IsEmpty() ? transform()->forward() : geometry.SampledTangentAt(distance);
}

SplineProjection Spline::GetNearestPoint(Vector3 worldPosition) {
    EnsureFresh();
    const bool finite =
        std::isfinite(worldPosition.x) && std::isfinite(worldPosition.y) && std::isfinite(worldPosition.z);
    if (geometry.IsEmpty() || !finite)
        return {0.0f, 0.0f, geometry.IsEmpty() ? transform()->position() : geometry.PositionAt(0.0f)};
    return geometry.Nearest(worldPosition);
}

}  // namespace Splines
