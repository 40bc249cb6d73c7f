/*
 * Checks joint records field by field against fixed ranges through Limits::InRange, which also
 * refuses NaN and infinity. The checks are chained with &&, so the first bad field is reported and
 * the rest are skipped. Nothing is clamped or changed; the caller stores the record only after a
 * true result, as HingeJoint's setters do.
 */
#include "engine/physics/JointValues.h"

#include <string>

#include "engine/physics/Limits.h"

namespace Physics::JointValues {
namespace {
std::string Name(std::string_view member, const char* field) {
    // Member "HingeJoint.limits" and field "min" give "HingeJoint.limits.min" in the log.
    return std::string(member) + "." + field;
}
constexpr float MaxAngle = 360.0f;
}  // namespace

bool Valid(const SoftJointLimit& v, std::string_view m) {
    return Limits::InRange(v.limit, -Limits::MaxLength, Limits::MaxLength, Name(m, "limit")) &&
           Limits::InRange(v.bounciness, 0.0f, 1.0f, Name(m, "bounciness")) &&
           Limits::InRange(v.contactDistance, 0.0f, Limits::MaxLength, Name(m, "contactDistance"));
}
bool Valid(const SoftJointLimitSpring& v, std::string_view m) {
    return Limits::InRange(v.spring, 0.0f, Limits::MaxCoefficient, Name(m, "spring")) &&
           Limits::InRange(v.damper, 0.0f, Limits::MaxCoefficient, Name(m, "damper"));
}
bool Valid(const JointDrive& v, std::string_view m) {
    // maximumForce may reach the largest float, so the drive's default passes while infinity is
    // refused.
    return Limits::InRange(v.positionSpring, 0.0f, Limits::MaxCoefficient, Name(m, "positionSpring")) &&
           Limits::InRange(v.positionDamper, 0.0f, Limits::MaxCoefficient, Name(m, "positionDamper")) &&
           Limits::InRange(v.maximumForce, 0.0f, 3.402823e38f, Name(m, "maximumForce"));
}
bool Valid(const JointLimits& v, std::string_view m) {
    // A min above max is accepted here, because HingeJoint::Configure sorts the two.
    return Limits::InRange(v.min, -MaxAngle, MaxAngle, Name(m, "min")) &&
           Limits::InRange(v.max, -MaxAngle, MaxAngle, Name(m, "max")) &&
           Limits::InRange(v.bounciness, 0.0f, 1.0f, Name(m, "bounciness"));
}
bool Valid(const JointMotor& v, std::string_view m) {
    return Limits::InRange(v.targetVelocity, -Limits::MaxSpeed, Limits::MaxSpeed,
                           Name(m, "targetVelocity")) &&
           Limits::InRange(v.force, 0.0f, Limits::MaxCoefficient, Name(m, "force"));
}
bool Valid(const JointSpring& v, std::string_view m) {
    return Limits::InRange(v.spring, 0.0f, Limits::MaxCoefficient, Name(m, "spring")) &&
           Limits::InRange(v.damper, 0.0f, Limits::MaxCoefficient, Name(m, "damper")) &&
           Limits::InRange(v.targetPosition, -Limits::MaxLength, Limits::MaxLength,
                           Name(m, "targetPosition"));
}

}  // namespace Physics::JointValues
