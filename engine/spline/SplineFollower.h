#pragma once
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/spline/SplineFollowerEnums.h"

template <class T>
class TypeBuilder;

namespace Splines {

class Spline;

// Moves its object along a spline at a speed.
//
// Position: kept as a fraction of the spline (PositionMode Relative) or as metres from its start
// (WorldUnits), so a spline that changes length keeps the follower at the same fraction or the
// same distance. Setting the spline or the position applies the pose at once, also while the
// follower is disabled or its object inactive; everything else takes effect at the next step.
//
// Motion, once per UpdateIn step while playing (from Start when PlayAutomatically is set):
// - speed in metres per second or fractions per second (MoveMode); a positive speed moves
//   towards the end for MovementDirection Forward and towards the start for Backward, a negative
//   one the other way (only with AllowDirectionChange; without it a negative speed stands still).
// - At the end ahead (the spline's end going forward, its start going back) OnEndReached is raised
//   once per arrival. The handler may change the spline, the position, the speed or the direction
//   (or disable or destroy the follower); a follower moved by its handler goes on from where it
//   was put, with the rest of the step's distance. Otherwise ConnectionBehavior may take it onto a
//   spline joined at that end's control point, and then Clamping applies: Clamp stops at the end,
//   Loop goes on from the other end, PingPong turns back (with AllowDirectionChange only).
// - OffsetRadius and OffsetAngle put the target beside the curve (at the angle about the tangent,
//   from the spline's normal); OffsetCompensation scales the step so that the offset target, not
//   the curve, moves at the speed.
// Orientation (OrientationMode): none, or OrientationAxis along the tangent with up taken from
// UpVector or from the spline's normal; facing the way of travel unless IgnoreDirection. The
// damping times (seconds) smooth the direction and the up vector; 0 turns at once.
// MotionConstraints keep world position axes and rotation (Euler) axes of the target as they are.
//
// Target: TargetComponent Rigidbody is meant for bodies moved kinematically by the physics layer;
// until that layer lands, a body target moves through its transform like a Transform target.
//
// Outside input (scene data, network): non-finite numbers are refused (logged), negative damping
// times count as 0, enumerations are range-checked by the registry.
class SplineFollower : public Behaviour {
public:
    SplineFollower();

    static void Reflect(TypeBuilder<SplineFollower>& type);

    // Raised with the follower once per arrival at the end ahead.
    Event<Ref<SplineFollower>> OnEndReached;

    Ref<Spline> spline() const { return followed; }
    void SetSpline(Ref<Spline> value);

    float relativePosition() const;
    void SetRelativePosition(float relative);
    float absolutePosition() const;  // metres from the spline's start
    void SetAbsolutePosition(float metres);
    // Puts the follower at the spline's start (position 0) at once.
    void SetToStart() { SetAbsolutePosition(0.0f); }

    float speed() const { return speedValue; }
    void SetSpeed(float value);

    bool isPlaying() const { return playing; }
    void Play() { playing = true; }
    void Pause() { playing = false; }

    // Settings; the names are those of the registered members.
    UpdateMethod updateIn() const { return updateMethod; }
    void SetUpdateIn(UpdateMethod value) { updateMethod = value; }
    FollowTarget targetComponent() const { return target; }
    void SetTargetComponent(FollowTarget value) { target = value; }
    bool useCache() const { return cached; }
    void SetUseCache(bool value) { cached = value; }
    PositionMode positionMode() const { return mode; }
    void SetPositionMode(PositionMode value);  // keeps the follower where it is
    MoveMode moveMode() const { return speedUnit; }
    void SetMoveMode(MoveMode value) { speedUnit = value; }
    MovementDirection movementDirection() const { return direction; }
    void SetMovementDirection(MovementDirection value) { direction = value; }
    ClampMode clamping() const { return clampMode; }
    void SetClamping(ClampMode value) { clampMode = value; }
    MotionConstraints motionConstraints() const { return constraints; }
    void SetMotionConstraints(MotionConstraints value) { constraints = value; }
    bool playAutomatically() const { return autoPlay; }
    void SetPlayAutomatically(bool value) { autoPlay = value; }
    ConnectionBehavior connectionBehavior() const { return atConnection; }
    void SetConnectionBehavior(ConnectionBehavior value) { atConnection = value; }
    bool allowDirectionChange() const { return directionChange; }
    void SetAllowDirectionChange(bool value) { directionChange = value; }
    OrientationMode orientationMode() const { return orientation; }
    void SetOrientationMode(OrientationMode value) { orientation = value; }
    OrientationAxis orientationAxis() const { return axis; }
    void SetOrientationAxis(OrientationAxis value) { axis = value; }
    Vector3 upVector() const { return up; }
    void SetUpVector(Vector3 value);
    bool ignoreDirection() const { return ignoreTravel; }
    void SetIgnoreDirection(bool value) { ignoreTravel = value; }
    float directionDampingTime() const { return directionDamping; }
    void SetDirectionDampingTime(float seconds);
    float upDampingTime() const { return upDamping; }
    void SetUpDampingTime(float seconds);
    float offsetAngle() const { return angleDegrees; }
    void SetOffsetAngle(float degrees);
    float offsetRadius() const { return radius; }
    void SetOffsetRadius(float metres);
    bool offsetCompensation() const { return compensate; }
    void SetOffsetCompensation(bool value) { compensate = value; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    enum class Arrival : std::uint8_t { None, AtStart, AtEnd };

    // Motion (SplineFollowerMotion.cpp).
    void Step(float deltaSeconds);
    // Signed metres per second along the spline (+ towards its end).
    float TravelSpeed() const;
    void Advance(float metres);
    bool TakeConnection(bool forward);
    float CompensationFactor();
    float Length() const;
    void PlaceAt(float metres);  // stores the distance in the position mode's unit

    // Pose (SplineFollowerPose.cpp).
    void ApplyPose(float deltaSeconds, bool snap);
    Vector3 OffsetPoint(float metres, Vector3 tangent, Vector3 normal) const;
    Quaternion Orient(Vector3 tangent, Vector3 normal, float deltaSeconds, bool snap);
    void Constrain(Vector3& position, Quaternion& rotation) const;
    void MoveTarget(Vector3 position, Quaternion rotation);
    // The rigid-body path: kinematic moves once the physics layer offers them.
    void MoveBody(Vector3 position, Quaternion rotation);
    void Moved();  // an explicit set: the next arrival raises again and the pose snaps

    static bool Accept(float value, const char* member);

    Ref<Spline> followed;
    UpdateMethod updateMethod = UpdateMethod::Update;
    FollowTarget target = FollowTarget::Transform;
    bool cached = true;
    PositionMode mode = PositionMode::WorldUnits;
    float position = 0.0f;  // fraction or metres, by `mode`
    MoveMode speedUnit = MoveMode::WorldUnits;
    float speedValue = 0.0f;
    MovementDirection direction = MovementDirection::Forward;
    ClampMode clampMode = ClampMode::Clamp;
    MotionConstraints constraints = MotionConstraints::None;
    bool autoPlay = true;
    ConnectionBehavior atConnection = ConnectionBehavior::None;
    bool directionChange = true;
    OrientationMode orientation = OrientationMode::UpVector;
    OrientationAxis axis = OrientationAxis::PositiveZ;
    Vector3 up = Vector3::up;
    Vector3 unitUp = Vector3::up;  // `up` normalised, world up when it is zero
    bool ignoreTravel = false;
    float directionDamping = 0.0f;
    float upDamping = 0.0f;
    float angleDegrees = 0.0f;
    float radius = 0.0f;
    bool compensate = false;

    bool playing = false;
    Arrival arrival = Arrival::None;
    std::uint32_t placeVersion = 0;  // grows at every explicit set of spline or position
    bool smoothed = false;           // smoothForward and smoothUp hold the last orientation
    Vector3 smoothForward = Vector3::forward;
    Vector3 smoothUp = Vector3::up;
    // The last rotation looked up, with what it was looked up from.
    bool looked = false;
    Vector3 lookedForward, lookedUp;
    OrientationAxis lookedAxis = OrientationAxis::PositiveZ;
    Quaternion lookedRotation;
};

}  // namespace Splines
