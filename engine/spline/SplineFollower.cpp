/*
 * Keeps a follower's place on its spline, checks its settings and picks the frame step that drives
 * it. The place is a single number, `position`, read as a fraction of the length or as metres
 * depending on `mode`. Changes of spline or mode go through metres: absolutePosition reads the old
 * state, then PlaceAt stores the result in the new one. Setters that give a new place call Moved
 * before ApplyPose.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/spline/Spline.h"

namespace Splines {

SplineFollower::SplineFollower() {
    // Asks for all steps because the update method is a setting that can change; the hooks that do
    // not match it return without work.
    SetFrameSteps(FrameSteps::All);
}

void SplineFollower::Reflect(TypeBuilder<SplineFollower>& type) {
    // The synchronisation layer reads and writes these by name; declared order is load order, so
    // the spline comes before the positions that are measured on it.
    constexpr Allow net = Allow::Network;
    using F = SplineFollower;
    // PositionMode is declared before the two positions because their setters store the number in
    // the unit of the mode in force at that moment.
    type.Base<Behaviour>()
        .Property("Spline", &F::spline, &F::SetSpline, net)
        .Property("UpdateIn", &F::updateIn, &F::SetUpdateIn, net)
        .Property("TargetComponent", &F::targetComponent, &F::SetTargetComponent, net)
        .Property("UseCache", &F::useCache, &F::SetUseCache, net)
        .Property("PositionMode", &F::positionMode, &F::SetPositionMode, net)
        .Property("RelativePosition", &F::relativePosition, &F::SetRelativePosition, net)
        .Property("AbsolutePosition", &F::absolutePosition, &F::SetAbsolutePosition, net)
        .Property("MoveMode", &F::moveMode, &F::SetMoveMode, net)
        .Property("Speed", &F::speed, &F::SetSpeed, net)
        .Property("MovementDirection", &F::movementDirection, &F::SetMovementDirection, net)
        .Property("Clamping", &F::clamping, &F::SetClamping, net)
        .Property("MotionConstraints", &F::motionConstraints, &F::SetMotionConstraints, net)
        .Property("PlayAutomatically", &F::playAutomatically, &F::SetPlayAutomatically, net)
        .Property("ConnectionBehavior", &F::connectionBehavior, &F::SetConnectionBehavior, net)
        .Property("AllowDirectionChange", &F::allowDirectionChange, &F::SetAllowDirectionChange, net)
        .Property("OrientationMode", &F::orientationMode, &F::SetOrientationMode, net)
        .Property("OrientationAxis", &F::orientationAxis, &F::SetOrientationAxis, net)
        .Property("UpVector", &F::upVector, &F::SetUpVector)
        .Property("IgnoreDirection", &F::ignoreDirection, &F::SetIgnoreDirection, net)
        .Property("DirectionDampingTime", &F::directionDampingTime, &F::SetDirectionDampingTime, net)
        .Property("UpDampingTime", &F::upDampingTime, &F::SetUpDampingTime, net)
        .Property("OffsetAngle", &F::offsetAngle, &F::SetOffsetAngle, net)
        .Property("OffsetRadius", &F::offsetRadius, &F::SetOffsetRadius, net)
        .Property("OffsetCompensation", &F::offsetCompensation, &F::SetOffsetCompensation, net)
        .Field("OnEndReached", &F::OnEndReached);
}

// Runs before anything is stored: std::clamp and std::max let a NaN first argument through, so the
// limits applied by the setters would not stop it.
bool SplineFollower::Accept(float value, const char* member) {
    if (std::isfinite(value)) return true;
    Log::Error("SplineFollower", std::string(member) + " must be a finite number; the value is ignored");
    return false;
}

// ----- spline and position -----

void SplineFollower::SetSpline(Ref<Spline> value) {
    // Measured before the swap, while the old spline still gives the length: 15 m along a 20 m
    // spline ends up at 10 m on a spline 10 m long.
    const float metres = absolutePosition();
    followed = value;
    // Clearing the spline leaves `position` as it was and applies no pose.
    if (!followed) return;
    PlaceAt(metres);  // the same distance (or fraction) on the new spline, within its length
    Moved();
    ApplyPose(0.0f, true);
}

float SplineFollower::Length() const {
    // No spline and an empty spline both give 0, so callers need one test for "nothing to measure
    // with". The call also refreshes a changed spline.
    return followed ? followed->Length() : 0.0f;
}

void SplineFollower::PlaceAt(float metres) {
    const float length = Length();
    // A spline without length (none, empty, or still being loaded) measures nothing: a distance is
    // kept as given, a fraction stays as it was.
    if (length <= 0.0f) {
        if (mode == PositionMode::WorldUnits) position = std::max(metres, 0.0f);
        return;
    }
    // On a 40 m spline, 50 m is cut to 40, stored as 1 in Relative mode and as 40 in WorldUnits.
    // The return above keeps the division away from a zero length.
    const float clamped = std::clamp(metres, 0.0f, length);
    position = mode == PositionMode::Relative ? clamped / length : clamped;
}

float SplineFollower::absolutePosition() const {
    if (!followed) return mode == PositionMode::WorldUnits ? position : 0.0f;
    const float length = Length();
    // Clamped on reading as well, since the spline can change length after the number was stored.
    // A stored 30 m reads as 20 on a spline shortened to 20 m, and as 30 again once it is long
    // enough.
    return mode == PositionMode::Relative ? std::clamp(position, 0.0f, 1.0f) * length
                                          : std::clamp(position, 0.0f, length);
}

float SplineFollower::relativePosition() const {
    // A fraction needs no length, so it still reads back while the spline is empty.
    if (mode == PositionMode::Relative) return followed ? std::clamp(position, 0.0f, 1.0f) : position;
    const float length = Length();
    return length > 0.0f ? std::clamp(position / length, 0.0f, 1.0f) : 0.0f;
}

void SplineFollower::SetAbsolutePosition(float metres) {
    if (!Accept(metres, "AbsolutePosition")) return;
    PlaceAt(metres);
    Moved();
    ApplyPose(0.0f, true);
}

void SplineFollower::SetRelativePosition(float relative) {
    if (!Accept(relative, "RelativePosition")) return;
    if (mode == PositionMode::Relative) {
        // Without a spline the fraction is kept exactly as given; relativePosition clamps it once
        // there is one.
        position = followed ? std::clamp(relative, 0.0f, 1.0f) : relative;
    } else if (Length() > 0.0f) {  // without a length there is no distance to give
        PlaceAt(std::clamp(relative, 0.0f, 1.0f) * Length());
    }
    Moved();
    ApplyPose(0.0f, true);
}

void SplineFollower::SetPositionMode(PositionMode value) {
    if (value == mode) return;
    if (Length() <= 0.0f) {  // nothing to convert with: the number stays for the next position set
        mode = value;
        return;
    }
    // The distance has to be read under the old mode and written under the new one: 0.25 of a 40 m
    // spline reads as 10 m and is stored as 10. The place itself stays the same, so Moved and
    // ApplyPose are not called.
    const float metres = absolutePosition();
    mode = value;
    PlaceAt(metres);
}

void SplineFollower::Moved() {
    // Goes up with each explicit placement, so a copy taken earlier no longer matches. The arrival
    // state is reset because it belonged to the place just left.
    ++placeVersion;
    arrival = Arrival::None;
}

// ----- checked settings -----

void SplineFollower::SetSpeed(float value) {
    if (Accept(value, "Speed")) speedValue = value;
}

void SplineFollower::SetUpVector(Vector3 value) {
    // All three components are checked before either field is written, so a refused vector leaves
    // `up` and `unitUp` matching each other.
    if (!Accept(value.x, "UpVector") || !Accept(value.y, "UpVector") || !Accept(value.z, "UpVector")) return;
    up = value;
    unitUp = value.Normalized();
    if (unitUp.SqrMagnitude() == 0.0f) unitUp = Vector3::up;  // a zero vector has no direction
}

void SplineFollower::SetDirectionDampingTime(float seconds) {
    // Negative times become 0, whereas speed, offset angle and offset radius keep their sign.
    if (Accept(seconds, "DirectionDampingTime")) directionDamping = std::max(seconds, 0.0f);
}

void SplineFollower::SetUpDampingTime(float seconds) {
    if (Accept(seconds, "UpDampingTime")) upDamping = std::max(seconds, 0.0f);
}

void SplineFollower::SetOffsetAngle(float degrees) {
    if (Accept(degrees, "OffsetAngle")) angleDegrees = degrees;
}

void SplineFollower::SetOffsetRadius(float metres) {
    if (Accept(metres, "OffsetRadius")) radius = metres;
}

// ----- frame steps -----

void SplineFollower::Start() {
    // Only switches playing on: with `autoPlay` off, a follower that is already playing goes on.
    if (autoPlay) playing = true;
    if (followed) ApplyPose(0.0f, !smoothed);
}

void SplineFollower::FixedUpdate() {
    // The fixed step passes its own interval; the frame's delta would make the movement depend on
    // the frame rate.
    if (updateMethod == UpdateMethod::FixedUpdate) Step(Time::fixedDeltaTime());
}

void SplineFollower::Update() {
    if (updateMethod == UpdateMethod::Update) Step(Time::deltaTime());
}

void SplineFollower::LateUpdate() {
    if (updateMethod == UpdateMethod::LateUpdate) Step(Time::deltaTime());
}

}  // namespace Splines
