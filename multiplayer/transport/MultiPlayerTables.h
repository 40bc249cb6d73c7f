#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Orvex::MP {

// The multiplayer component's fixed tables: command families in their wire order, the member maps
// of the synchronised rigid-body and spline-follower members, the decimal multipliers and the JSON
// object layouts of vectors, rotations and colours. Every order here is observable (exempt lists,
// axis selection), so rows are only ever appended by the same rules.
struct MultiPlayerTables {
    using CommandMember = std::pair<std::string_view, std::string_view>;

    // Indexed by changed axes: xyz, xy, xz, yz, x, y, z.
    static constexpr std::array<std::string_view, 7> commandsPositionXYZ = {
        "GameObject-PositionXYZ", "GameObject-PositionXY", "GameObject-PositionXZ", "GameObject-PositionYZ",
        "GameObject-PositionX",   "GameObject-PositionY",  "GameObject-PositionZ"};
    static constexpr std::array<std::string_view, 7> commandsRotationXYZ = {
        "GameObject-RotationXYZ", "GameObject-RotationXY", "GameObject-RotationXZ", "GameObject-RotationYZ",
        "GameObject-RotationX",   "GameObject-RotationY",  "GameObject-RotationZ"};
    static constexpr std::array<std::string_view, 7> commandsScaleXYZ = {
        "GameObject-ScaleXYZ", "GameObject-ScaleXY", "GameObject-ScaleXZ", "GameObject-ScaleYZ",
        "GameObject-ScaleX",   "GameObject-ScaleY",  "GameObject-ScaleZ"};

    // Received commands of this list are user-interface requests.
    static constexpr std::array<std::string_view, 5> commandStringUiList = {
        "Ui-Alert", "Ui-Vote", "Ui-Notify", "Ui-Confirm", "Ui-Prompt"};

    // Command name to the rigid-body member it carries.
    static constexpr std::array<CommandMember, 11> instanceList_SyncRigidbody_Fields = {{
        {"GameObject-Rigidbody-mass", "mass"},
        {"GameObject-Rigidbody-drag", "drag"},
        {"GameObject-Rigidbody-angularDrag", "angularDrag"},
        {"GameObject-Rigidbody-inertiaTensor", "inertiaTensor"},
        {"GameObject-Rigidbody-inertiaTensorRotation", "inertiaTensorRotation"},
        {"GameObject-Rigidbody-velocity", "velocity"},
        {"GameObject-Rigidbody-angularVelocity", "angularVelocity"},
        {"GameObject-Rigidbody-automaticCenterOfMass", "automaticCenterOfMass"},
        {"GameObject-Rigidbody-automaticInertiaTensor", "automaticInertiaTensor"},
        {"GameObject-Rigidbody-useGravity", "useGravity"},
        {"GameObject-Rigidbody-isKinematic", "isKinematic"},
    }};

    // Command name to the spline-follower member it carries.
    static constexpr std::array<CommandMember, 12> instanceList_SyncSplineController_Fields = {{
        {"GameObject-SplineController-Spline", "Spline"},
        {"GameObject-SplineController-UseCache", "UseCache"},
        {"GameObject-SplineController-RelativePosition", "RelativePosition"},
        {"GameObject-SplineController-AbsolutePosition", "AbsolutePosition"},
        {"GameObject-SplineController-Speed", "Speed"},
        {"GameObject-SplineController-PlayAutomatically", "PlayAutomatically"},
        {"GameObject-SplineController-IgnoreDirection", "IgnoreDirection"},
        {"GameObject-SplineController-DirectionDampingTime", "DirectionDampingTime"},
        {"GameObject-SplineController-UpDampingTime", "UpDampingTime"},
        {"GameObject-SplineController-OffsetAngle", "OffsetAngle"},
        {"GameObject-SplineController-OffsetRadius", "OffsetRadius"},
        {"GameObject-SplineController-OffsetCompensation", "OffsetCompensation"},
    }};

    // Entry n is 10^n: cutting a float to n decimals multiplies and divides by it. Lengths outside
    // 0 to 7 have no entry.
    static constexpr std::array<std::int32_t, 8> _FloatPrecisionLimit_decimalLength = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

    // Members, in order, of the JSON objects that rotations, vectors and colours are written as.
    static constexpr std::array<std::string_view, 4> jsonSerializerSettings_Quaternion = {"x", "y", "z", "w"};
    static constexpr std::array<std::string_view, 3> jsonSerializerSettings_Vector3 = {"x", "y", "z"};
    static constexpr std::array<std::string_view, 2> jsonSerializerSettings_Vector2 = {"x", "y"};
    static constexpr std::array<std::string_view, 4> jsonSerializerSettings_Color = {"r", "g", "b", "a"};
};

}  // namespace Orvex::MP
