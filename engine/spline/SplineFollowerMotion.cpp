// SplineFollower: moving along the spline, its ends and its connections.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineFollower.h"

namespace Splines {

namespace {
// Ends handled in one step at most: a handler that keeps sending the follower to another short
// spline, or a huge speed, cannot hold the frame.
constexpr int MaxEndsPerStep = 8;
// Distance probed ahead to measure how an offset path stretches against the curve.
constexpr float CompensationProbeMetres = 0.5f;
}  // namespace

float SplineFollower::TravelSpeed() const {
    float metresPerSecond = speedUnit == MoveMode::Relative ? speedValue * Length() : speedValue;
    if (metresPerSecond < 0.0f && !directionChange) metresPerSecond = 0.0f;
    return direction == MovementDirection::Forward ? metresPerSecond : -metresPerSecond;
}

void SplineFollower::Step(float deltaSeconds) {
    if (!playing || !followed) return;
    const Ref<SplineFollower> self(this);  // an end-reached handler may destroy the follower
    const float metres = TravelSpeed() * deltaSeconds;
    if (metres != 0.0f && !followed->IsEmpty()) Advance(metres * CompensationFactor());
    if (!self || !followed) return;
    ApplyPose(deltaSeconds, false);
}

void SplineFollower::Advance(float metres) {
    const Ref<SplineFollower> self(this);
    for (int ends = 0; ends < MaxEndsPerStep && metres != 0.0f; ++ends) {
        if (!followed || followed->IsEmpty()) return;
        const float length = Length();
        const float target = absolutePosition() + metres;
        const bool forward = metres > 0.0f;
        if (forward ? target < length : target > 0.0f) {
            PlaceAt(target);
            arrival = Arrival::None;
            return;
        }
        const float rest = forward ? target - length : -target;
        PlaceAt(forward ? length : 0.0f);
        const Arrival here = forward ? Arrival::AtEnd : Arrival::AtStart;
        if (arrival != here) {
            arrival = here;
            const std::uint32_t before = placeVersion;
            const Ref<Spline> splineBefore = followed;
            OnEndReached.Invoke(self);
            if (!self || IsDying() || !isActiveAndEnabled() || !playing) return;
            // Put back on the very end it reached, it stays arrived there.
            const bool sameEnd = followed == splineBefore && absolutePosition() == (forward ? length : 0.0f);
            if (placeVersion != before && sameEnd) arrival = here;
            if (placeVersion != before && !sameEnd) {
                // The handler put the follower somewhere: go on from there, the way it now travels.
                const float speedNow = TravelSpeed();
                metres = speedNow > 0.0f ? rest : (speedNow < 0.0f ? -rest : 0.0f);
                continue;
            }
        }
        if (atConnection != ConnectionBehavior::None && TakeConnection(forward)) {
            const float speedNow = TravelSpeed();
            metres = speedNow > 0.0f ? rest : (speedNow < 0.0f ? -rest : 0.0f);
            continue;
        }
        switch (clampMode) {
            case ClampMode::Clamp:
                return;
            case ClampMode::Loop:
                PlaceAt(forward ? 0.0f : length);
                arrival = Arrival::None;
                metres = forward ? rest : -rest;
                break;
            case ClampMode::PingPong:
                if (!directionChange) return;
                direction = direction == MovementDirection::Forward ? MovementDirection::Backward
                                                                    : MovementDirection::Forward;
                metres = forward ? -rest : rest;
                break;
        }
    }
    // Still moving after the last end handled: keep the follower on the spline.
    if (metres != 0.0f && followed && !followed->IsEmpty()) PlaceAt(absolutePosition() + metres);
}

bool SplineFollower::TakeConnection(bool forward) {
    const auto& points = followed->ControlPoints();
    if (points.empty()) return false;
    // A closed spline ends where it started, on its first point.
    const Ref<SplineControlPoint> end = forward && !followed->closed() ? points.back() : points.front();
    const Ref<SplineConnection> connection = end->connection();
    if (!connection) return false;
    std::vector<Ref<SplineControlPoint>> candidates;
    for (const Ref<SplineControlPoint>& point : connection->ControlPoints()) {
        const Ref<Spline> other = point->spline();
        if (point != end && other && other != followed && !other->IsEmpty()) candidates.push_back(point);
    }
    if (candidates.empty()) return false;
    const std::size_t pick = atConnection == ConnectionBehavior::RandomConnection
                                 ? std::size_t(Random::Range(0, int(candidates.size())))
                                 : 0;
    const Ref<SplineControlPoint> next = candidates[std::min(pick, candidates.size() - 1)];
    const float travel = TravelSpeed();
    followed = next->spline();
    const float length = Length();
    const float at = next->Distance();
    PlaceAt(at);
    arrival = Arrival::None;
    // Into the new spline: forward from its start, backward from its end, else the same way.
    const bool intoForward = at <= 0.0f ? true : (at >= length ? false : travel >= 0.0f);
    if ((travel >= 0.0f) != intoForward)
        direction = direction == MovementDirection::Forward ? MovementDirection::Backward
                                                            : MovementDirection::Forward;
    return true;
}

float SplineFollower::CompensationFactor() {
    if (!compensate || radius == 0.0f) return 1.0f;
    const float length = Length();
    const float from = absolutePosition();
    const float sign = TravelSpeed() >= 0.0f ? 1.0f : -1.0f;
    const float to = std::clamp(from + sign * CompensationProbeMetres, 0.0f, length);
    const float along = std::fabs(to - from);
    if (along <= 0.0f) return 1.0f;
    const Vector3 t0 = followed->GetTangentAtDistance(from), t1 = followed->GetTangentAtDistance(to);
    const Vector3 a = OffsetPoint(from, t0, followed->GetNormalAtDistance(from));
    const Vector3 b = OffsetPoint(to, t1, followed->GetNormalAtDistance(to));
    const float offsetAlong = Vector3::Distance(a, b);
    if (offsetAlong <= 1e-6f) return 1.0f;
    return std::clamp(along / offsetAlong, 0.1f, 10.0f);
}

}  // namespace Splines
