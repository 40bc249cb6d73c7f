// SplineFollower: placing and turning the target at the follower's position.
#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"

namespace Splines {

namespace {

// Exponential approach of a unit direction towards another: after `seconds` of damping time the
// remaining angle has shrunk by a factor e.
Vector3 Damp(Vector3 current, Vector3 target, float seconds, float deltaSeconds) {
    if (seconds <= 0.0f) return target;
    const float k = 1.0f - std::exp(-std::max(deltaSeconds, 0.0f) / seconds);
    const Vector3 blended = Vector3::LerpUnclamped(current, target, k).Normalized();
    return blended.SqrMagnitude() > 0.0f ? blended : target;
}

// Turns the chosen local axis onto forward, keeping local up on up: quarter and half turns about
// the vertical axis, written out so that a step computes no trigonometry.
Quaternion AxisCorrection(OrientationAxis axis) {
    constexpr float Half = 0.70710678f;  // sin and cos of 45 degrees
    switch (axis) {
        case OrientationAxis::PositiveZ:
            return Quaternion::identity;
        case OrientationAxis::NegativeZ:
            return {0.0f, 1.0f, 0.0f, 0.0f};  // 180 degrees
        case OrientationAxis::PositiveX:
            return {0.0f, -Half, 0.0f, Half};  // -90 degrees
        case OrientationAxis::NegativeX:
            return {0.0f, Half, 0.0f, Half};  // 90 degrees
    }
    return Quaternion::identity;
}

}  // namespace

Vector3 SplineFollower::OffsetPoint(float metres, Vector3 tangent, Vector3 normal) const {
    const Vector3 onCurve =
        cached ? followed->GetSampledPointAtDistance(metres) : followed->GetPointAtDistance(metres);
    if (radius == 0.0f) return onCurve;
    return onCurve + (Quaternion::AngleAxis(angleDegrees, tangent) * normal) * radius;
}

void SplineFollower::ApplyPose(float deltaSeconds, bool snap) {
    if (!followed) return;
    const float metres = absolutePosition();
    const Vector3 tangent =
        cached ? followed->GetSampledTangentAtDistance(metres) : followed->GetTangentAtDistance(metres);
    // The normal only where something uses it: offsets and the spline-normal orientation.
    const bool needsNormal = radius != 0.0f || orientation == OrientationMode::SplineNormal;
    Vector3 normal = Vector3::up;
    if (needsNormal)
        normal = followed->IsEmpty() ? followed->transform()->up() : followed->NormalForTangent(tangent);
    Vector3 place = OffsetPoint(metres, tangent, normal);
    Quaternion rotation = orientation == OrientationMode::None ? transform()->rotation()
                                                               : Orient(tangent, normal, deltaSeconds, snap);
    Constrain(place, rotation);
    MoveTarget(place, rotation);
}

Quaternion SplineFollower::Orient(Vector3 tangent, Vector3 normal, float deltaSeconds, bool snap) {
    const bool backwards = !ignoreTravel && TravelSpeed() < 0.0f;
    const Vector3 forward = backwards ? -tangent : tangent;
    const Vector3 wantedUp = orientation == OrientationMode::UpVector ? unitUp : normal;
    if (snap || !smoothed) {
        smoothForward = forward, smoothUp = wantedUp;
        smoothed = true;
    } else {
        smoothForward = Damp(smoothForward, forward, directionDamping, deltaSeconds);
        smoothUp = Damp(smoothUp, wantedUp, upDamping, deltaSeconds);
    }
    // Cached samples give the same tangent across a whole sample gap: reuse the rotation then.
    const bool same = looked && smoothForward.x == lookedForward.x && smoothForward.y == lookedForward.y &&
                      smoothForward.z == lookedForward.z && smoothUp.x == lookedUp.x &&
                      smoothUp.y == lookedUp.y && smoothUp.z == lookedUp.z && axis == lookedAxis;
    if (!same) {
        lookedRotation = Quaternion::LookRotation(smoothForward, smoothUp) * AxisCorrection(axis);
        lookedForward = smoothForward, lookedUp = smoothUp, lookedAxis = axis;
        looked = true;
    }
    return lookedRotation;
}

void SplineFollower::Constrain(Vector3& place, Quaternion& rotation) const {
    if (constraints == MotionConstraints::None) return;
    const Transform* own = transform().Get();
    if (own == nullptr) return;
    const Vector3 now = own->position();
    if (HasConstraint(constraints, MotionConstraints::FreezePositionX)) place.x = now.x;
    if (HasConstraint(constraints, MotionConstraints::FreezePositionY)) place.y = now.y;
    if (HasConstraint(constraints, MotionConstraints::FreezePositionZ)) place.z = now.z;
    if (!HasConstraint(constraints, MotionConstraints::FreezeRotation)) return;
    const Vector3 kept = own->eulerAngles();
    Vector3 angles = rotation.EulerAngles();
    if (HasConstraint(constraints, MotionConstraints::FreezeRotationX)) angles.x = kept.x;
    if (HasConstraint(constraints, MotionConstraints::FreezeRotationY)) angles.y = kept.y;
    if (HasConstraint(constraints, MotionConstraints::FreezeRotationZ)) angles.z = kept.z;
    rotation = Quaternion::Euler(angles);
}

void SplineFollower::MoveTarget(Vector3 place, Quaternion rotation) {
    if (target == FollowTarget::Rigidbody) {
        MoveBody(place, rotation);
        return;
    }
    transform()->SetPositionAndRotation(place, rotation);
}

void SplineFollower::MoveBody(Vector3 place, Quaternion rotation) {
    // The seam for the physics layer: a kinematic body will be moved here (and interpolated by the
    // physics step); until then the body's object is moved like a transform target.
    transform()->SetPositionAndRotation(place, rotation);
}

}  // namespace Splines
