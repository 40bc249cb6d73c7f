#pragma once
#include <cstdint>
#include <string_view>

// The spline follower's enumerations, with their names and numbers in one table.
//
// Both are part of the follower's outside form: the names travel as text in synchronised state and
// scene data, and the numbers feed a whole-state hash that every device computes alike. Never
// renumber or rename a member; add new ones at the end with a new number.
namespace Splines {

// The frame step in which the follower moves.
enum class UpdateMethod : std::int32_t { Update = 0, FixedUpdate = 1, LateUpdate = 2 };
// What the follower moves.
enum class FollowTarget : std::int32_t { Transform = 0, Rigidbody = 1 };
// The unit its position is kept in when the spline changes length: a fraction or metres.
enum class PositionMode : std::int32_t { Relative = 0, WorldUnits = 1 };
// The unit of its speed: fractions of the spline per second or metres per second.
enum class MoveMode : std::int32_t { Relative = 0, WorldUnits = 1 };
// The way a positive speed moves it.
enum class MovementDirection : std::int32_t { Forward = 0, Backward = 1 };
// What it does at an end: stop there, start over at the other end, or turn back.
enum class ClampMode : std::int32_t { Clamp = 0, Loop = 1, PingPong = 2 };
// World axes of position and rotation it leaves as they are (bit flags).
enum class MotionConstraints : std::int32_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezePosition = 7,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezeRotation = 56,
    FreezeAll = 63,
};
// What it does at an end whose control point is joined to other splines.
enum class ConnectionBehavior : std::int32_t { None = 0, FirstConnection = 1, RandomConnection = 2 };
// Whether it turns the target, and what gives the target's up.
enum class OrientationMode : std::int32_t { None = 0, UpVector = 1, SplineNormal = 2 };
// The target's local axis that points along the spline.
enum class OrientationAxis : std::int32_t { PositiveZ = 0, NegativeZ = 1, PositiveX = 2, NegativeX = 3 };

constexpr bool HasConstraint(MotionConstraints set, MotionConstraints flag) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) != 0;
}

template <class E>
struct EnumEntry {
    std::string_view name;
    E value;
};

// The table: registered names in declared order (RegisterSplineTypes reads it).
namespace FollowerEnums {
inline constexpr EnumEntry<UpdateMethod> UpdateMethods[] = {{"Update", UpdateMethod::Update},
                                                            {"FixedUpdate", UpdateMethod::FixedUpdate},
                                                            {"LateUpdate", UpdateMethod::LateUpdate}};
inline constexpr EnumEntry<FollowTarget> FollowTargets[] = {{"Transform", FollowTarget::Transform},
                                                            {"Rigidbody", FollowTarget::Rigidbody}};
inline constexpr EnumEntry<PositionMode> PositionModes[] = {{"Relative", PositionMode::Relative},
                                                            {"WorldUnits", PositionMode::WorldUnits}};
inline constexpr EnumEntry<MoveMode> MoveModes[] = {{"Relative", MoveMode::Relative},
                                                    {"WorldUnits", MoveMode::WorldUnits}};
inline constexpr EnumEntry<MovementDirection> MovementDirections[] = {
    {"Forward", MovementDirection::Forward}, {"Backward", MovementDirection::Backward}};
inline constexpr EnumEntry<ClampMode> ClampModes[] = {
    {"Clamp", ClampMode::Clamp}, {"Loop", ClampMode::Loop}, {"PingPong", ClampMode::PingPong}};
inline constexpr EnumEntry<MotionConstraints> MotionConstraintSets[] = {
    {"None", MotionConstraints::None},
    {"FreezePositionX", MotionConstraints::FreezePositionX},
    {"FreezePositionY", MotionConstraints::FreezePositionY},
    {"FreezePositionZ", MotionConstraints::FreezePositionZ},
    {"FreezePosition", MotionConstraints::FreezePosition},
    {"FreezeRotationX", MotionConstraints::FreezeRotationX},
    {"FreezeRotationY", MotionConstraints::FreezeRotationY},
    {"FreezeRotationZ", MotionConstraints::FreezeRotationZ},
    {"FreezeRotation", MotionConstraints::FreezeRotation},
    {"FreezeAll", MotionConstraints::FreezeAll},
};
inline constexpr EnumEntry<ConnectionBehavior> ConnectionBehaviors[] = {
    {"None", ConnectionBehavior::None},
    {"FirstConnection", ConnectionBehavior::FirstConnection},
    {"RandomConnection", ConnectionBehavior::RandomConnection}};
inline constexpr EnumEntry<OrientationMode> OrientationModes[] = {
    {"None", OrientationMode::None},
    {"UpVector", OrientationMode::UpVector},
    {"SplineNormal", OrientationMode::SplineNormal}};
inline constexpr EnumEntry<OrientationAxis> OrientationAxes[] = {{"PositiveZ", OrientationAxis::PositiveZ},
                                                                 {"NegativeZ", OrientationAxis::NegativeZ},
                                                                 {"PositiveX", OrientationAxis::PositiveX},
                                                                 {"NegativeX", OrientationAxis::NegativeX}};
}  // namespace FollowerEnums

}  // namespace Splines
