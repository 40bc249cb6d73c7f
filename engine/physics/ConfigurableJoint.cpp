/*
 * Translates the joint's settings into Bullet's six-axis spring constraint, where axes 0 to 2 are
 * linear and 3 to 5 angular. Configure visits each axis twice: Limit sets its range and stops,
 * then Drive sets its spring and motor. Property writes do not touch the constraint themselves;
 * they go through Checked or SetSecondaryAxis, which test the value, store it and notify the
 * joint. Limits and target angles are held in degrees and become radians only in Configure.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/JointValues.h"
#include "engine/physics/Limits.h"
#include "engine/scene/Reflection.h"

namespace Physics {
namespace {

// Bullet free axes have a lower limit above the upper one.
void Limit(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion motion, float low, float high,
           const SoftJointLimit& limit, const SoftJointLimitSpring& spring) {
    // Only Limited goes on to the code after the switch; bounce and a soft stop matter only where
    // there is a range with ends.
    switch (motion) {
        case ConfigurableJointMotion::Locked:
            c.setLimit(axis, 0, 0);
            return;
        case ConfigurableJointMotion::Free:
            c.setLimit(axis, 1, -1);
            return;
        case ConfigurableJointMotion::Limited:
            break;
    }
    // Sorted because a lower limit above the upper one would free the axis: low 30 and high -30
    // become the range -30 to 30.
    c.setLimit(axis, std::min(low, high), std::max(low, high));
    c.setBounce(axis, std::clamp(limit.bounciness, 0.0f, 1.0f));
    if (spring.spring > 0.0f) {
        // A soft limit: the stop pushes back like the spring and damper.
        const float dt = 0.02f;
        // This is the usual conversion of a spring k and damper c into ERP = dt*k / (dt*k + c) and
        // CFM = 1 / (dt*k + c). With k = 100 and c = 3, dt*k is 2 and the denominator 5, which
        // gives ERP 0.4 and CFM 0.2. Since k is above zero here, a damper of zero still leaves a
        // usable denominator. The result depends on dt, so the stop has the given stiffness only
        // for simulation steps of that length.
        const float denominator = dt * spring.spring + spring.damper;
        c.setParam(BT_CONSTRAINT_STOP_ERP, dt * spring.spring / denominator, axis);
        c.setParam(BT_CONSTRAINT_STOP_CFM, 1.0f / denominator, axis);
    }
}

// Sets up the spring and the motor of one axis independently; a drive with neither spring nor
// damper leaves the axis as it is. For angular axes the target must already be in radians.
void Drive(btGeneric6DofSpring2Constraint& c, int axis, const JointDrive& drive, float target,
           float velocity) {
    // A damper alone is enough to switch the spring on; with a stiffness of zero it then only
    // resists motion and does not pull towards the target.
    if (drive.positionSpring > 0.0f || drive.positionDamper > 0.0f) {
        c.enableSpring(axis, true);
        c.setStiffness(axis, drive.positionSpring);
        c.setDamping(axis, drive.positionDamper);
        c.setEquilibriumPoint(axis, target);
    }
    // The target velocity counts only together with a damper, so a drive with just a spring
    // ignores it.
    if (velocity != 0.0f && drive.positionDamper > 0.0f) {
        c.enableMotor(axis, true);
        c.setTargetVelocity(axis, velocity);
        // The maximum force limits the motor, not the spring above. The cap makes even an infinite
        // maximum reach Bullet as a finite number.
        c.setMaxMotorForce(axis, std::min(drive.maximumForce, 1e9f));
    }
}

// A registered member written through a check: a refused value (logged) changes nothing, an
// accepted one reaches a built joint at the next step.
template <auto Member>
auto Checked(const char* name) {
    using V = std::remove_cvref_t<decltype(std::declval<ConfigurableJoint&>().*Member)>;
    auto get = [](ConfigurableJoint& joint) -> V { return joint.*Member; };
    // Captures the pointer and not a copy of the text, so `name` must outlive the registered
    // setter; string literals do.
    auto set = [name](ConfigurableJoint& joint, const V& value) {
        bool ok = true;
        // The check is picked at compile time from the member's type. Floats and vectors are held
        // to a bound of 1e9, quaternions must be finite, enums are taken as they are, and the
        // remaining structs go to JointValues::Valid. A member of a new struct type therefore
        // needs a matching Valid overload to compile.
        if constexpr (std::is_same_v<V, float>)
            ok = Limits::InRange(value, -1e9f, 1e9f, std::string("ConfigurableJoint.") + name);
        else if constexpr (std::is_same_v<V, Vector3>)
            ok = Limits::Finite(value, 1e9f, std::string("ConfigurableJoint.") + name);
        else if constexpr (std::is_same_v<V, Quaternion>)
            ok = Limits::Finite(value, std::string("ConfigurableJoint.") + name);
        else if constexpr (!std::is_enum_v<V>)
            ok = JointValues::Valid(value, std::string("ConfigurableJoint.") + name);
        if (!ok) return;
        joint.*Member = value;
        joint.Refresh();
    };
    return std::pair{get, set};
}

}  // namespace

// A refused value returns false and leaves the old axis in place. Configure does not read this
// axis; the change is announced through ConfigurationChanged, not through Refresh as for the
// checked members.
bool ConfigurableJoint::SetSecondaryAxis(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "ConfigurableJoint.secondaryAxis")) return false;
    secondary = value;
    ConfigurationChanged();
    return true;
}

void ConfigurableJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    // A negative limit counts as 0, which holds a limited axis in place like a locked one unless a
    // limit spring softens the stop. The range applies to each axis separately: a limit of 1 on
    // three limited axes allows a box of side 2, whose corners are about 1.73 from the centre, not
    // a sphere.
    const float linear = std::max(0.0f, linearLimit.limit);
    Limit(c, 0, xMotion, -linear, linear, linearLimit, linearLimitSpring);
    Limit(c, 1, yMotion, -linear, linear, linearLimit, linearLimitSpring);
    Limit(c, 2, zMotion, -linear, linear, linearLimit, linearLimitSpring);
    const float d = Mathf::Deg2Rad;
    // X is the one angular axis whose two ends are set separately, for example -20 to 70 degrees.
    // An axis takes a single bounce value, and it comes from the low limit for both ends.
    Limit(c, 3, angularXMotion, lowAngularXLimit.limit * d, highAngularXLimit.limit * d, lowAngularXLimit,
          angularXLimitSpring);
    // Bullet keeps the middle angle of its XYZ order within +-90 degrees.
    const float y = std::min(std::fabs(angularYLimit.limit), 89.0f) * d;
    Limit(c, 4, angularYMotion, -y, y, angularYLimit, angularYZLimitSpring);
    // Only the middle angle needs the cap of 89 degrees, so Z keeps its full size. The sign is
    // dropped: -45 and 45 both give -45 to 45 degrees.
    const float z = std::fabs(angularZLimit.limit) * d;
    Limit(c, 5, angularZMotion, -z, z, angularZLimit, angularYZLimitSpring);
    Drive(c, 0, xDrive, targetPosition.x, targetVelocity.x);
    Drive(c, 1, yDrive, targetPosition.y, targetVelocity.y);
    Drive(c, 2, zDrive, targetPosition.z, targetVelocity.z);
    const Vector3 euler = targetRotation.EulerAngles();
    // Maps angles above 180 degrees to their negative equal, then to radians: 350 becomes -10,
    // about -0.175 rad, while 90 stays 90, about 1.571 rad. Without this a target just below zero
    // would be approached the long way round.
    auto signedAngle = [](float degrees) {
        return (degrees > 180.0f ? degrees - 360.0f : degrees) * Mathf::Deg2Rad;
    };
    Drive(c, 3, angularXDrive, signedAngle(euler.x), targetAngularVelocity.x);
    // Y and Z share one drive but keep their own target angle and speed.
    Drive(c, 4, angularYZDrive, signedAngle(euler.y), targetAngularVelocity.y);
    Drive(c, 5, angularYZDrive, signedAngle(euler.z), targetAngularVelocity.z);
}

void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& type) {
    // Mods and the network may write each property listed here, so a new one needs a setter that
    // checks its value like the others.
    constexpr Allow outside = Allow::ModsAndNetwork;
    // Getter and setter of a property come from two separate calls of Checked. That works because
    // the lambdas keep no state besides the name, which labels the log message of a refused value
    // and so has to be repeated.
    type.Base<Joint>()
        .Property("secondaryAxis", &ConfigurableJoint::secondaryAxis, &ConfigurableJoint::SetSecondaryAxis,
                  outside)
        .Property("xMotion", Checked<&ConfigurableJoint::xMotion>("xMotion").first,
                  Checked<&ConfigurableJoint::xMotion>("xMotion").second, outside)
        .Property("yMotion", Checked<&ConfigurableJoint::yMotion>("yMotion").first,
                  Checked<&ConfigurableJoint::yMotion>("yMotion").second, outside)
        .Property("zMotion", Checked<&ConfigurableJoint::zMotion>("zMotion").first,
                  Checked<&ConfigurableJoint::zMotion>("zMotion").second, outside)
        .Property("angularXMotion", Checked<&ConfigurableJoint::angularXMotion>("angularXMotion").first,
                  Checked<&ConfigurableJoint::angularXMotion>("angularXMotion").second, outside)
        .Property("angularYMotion", Checked<&ConfigurableJoint::angularYMotion>("angularYMotion").first,
                  Checked<&ConfigurableJoint::angularYMotion>("angularYMotion").second, outside)
        .Property("angularZMotion", Checked<&ConfigurableJoint::angularZMotion>("angularZMotion").first,
                  Checked<&ConfigurableJoint::angularZMotion>("angularZMotion").second, outside)
        .Property("linearLimit", Checked<&ConfigurableJoint::linearLimit>("linearLimit").first,
                  Checked<&ConfigurableJoint::linearLimit>("linearLimit").second, outside)
        .Property("linearLimitSpring",
                  Checked<&ConfigurableJoint::linearLimitSpring>("linearLimitSpring").first,
                  Checked<&ConfigurableJoint::linearLimitSpring>("linearLimitSpring").second, outside)
        .Property("lowAngularXLimit", Checked<&ConfigurableJoint::lowAngularXLimit>("lowAngularXLimit").first,
                  Checked<&ConfigurableJoint::lowAngularXLimit>("lowAngularXLimit").second, outside)
        .Property("highAngularXLimit",
                  Checked<&ConfigurableJoint::highAngularXLimit>("highAngularXLimit").first,
                  Checked<&ConfigurableJoint::highAngularXLimit>("highAngularXLimit").second, outside)
        .Property("angularYLimit", Checked<&ConfigurableJoint::angularYLimit>("angularYLimit").first,
                  Checked<&ConfigurableJoint::angularYLimit>("angularYLimit").second, outside)
        .Property("angularZLimit", Checked<&ConfigurableJoint::angularZLimit>("angularZLimit").first,
                  Checked<&ConfigurableJoint::angularZLimit>("angularZLimit").second, outside)
        .Property("angularXLimitSpring",
                  Checked<&ConfigurableJoint::angularXLimitSpring>("angularXLimitSpring").first,
                  Checked<&ConfigurableJoint::angularXLimitSpring>("angularXLimitSpring").second, outside)
        .Property("angularYZLimitSpring",
                  Checked<&ConfigurableJoint::angularYZLimitSpring>("angularYZLimitSpring").first,
                  Checked<&ConfigurableJoint::angularYZLimitSpring>("angularYZLimitSpring").second, outside)
        .Property("xDrive", Checked<&ConfigurableJoint::xDrive>("xDrive").first,
                  Checked<&ConfigurableJoint::xDrive>("xDrive").second, outside)
        .Property("yDrive", Checked<&ConfigurableJoint::yDrive>("yDrive").first,
                  Checked<&ConfigurableJoint::yDrive>("yDrive").second, outside)
        .Property("zDrive", Checked<&ConfigurableJoint::zDrive>("zDrive").first,
                  Checked<&ConfigurableJoint::zDrive>("zDrive").second, outside)
        .Property("angularXDrive", Checked<&ConfigurableJoint::angularXDrive>("angularXDrive").first,
                  Checked<&ConfigurableJoint::angularXDrive>("angularXDrive").second, outside)
        .Property("angularYZDrive", Checked<&ConfigurableJoint::angularYZDrive>("angularYZDrive").first,
                  Checked<&ConfigurableJoint::angularYZDrive>("angularYZDrive").second, outside)
        .Property("targetPosition", Checked<&ConfigurableJoint::targetPosition>("targetPosition").first,
                  Checked<&ConfigurableJoint::targetPosition>("targetPosition").second, outside)
        .Property("targetVelocity", Checked<&ConfigurableJoint::targetVelocity>("targetVelocity").first,
                  Checked<&ConfigurableJoint::targetVelocity>("targetVelocity").second, outside)
        .Property("targetRotation", Checked<&ConfigurableJoint::targetRotation>("targetRotation").first,
                  Checked<&ConfigurableJoint::targetRotation>("targetRotation").second, outside)
        .Property("targetAngularVelocity",
                  Checked<&ConfigurableJoint::targetAngularVelocity>("targetAngularVelocity").first,
                  Checked<&ConfigurableJoint::targetAngularVelocity>("targetAngularVelocity").second, outside)
        .Property("projectionMode", Checked<&ConfigurableJoint::projectionMode>("projectionMode").first,
                  Checked<&ConfigurableJoint::projectionMode>("projectionMode").second, outside)
        .Property("projectionDistance",
                  Checked<&ConfigurableJoint::projectionDistance>("projectionDistance").first,
                  Checked<&ConfigurableJoint::projectionDistance>("projectionDistance").second, outside)
        .Property("projectionAngle", Checked<&ConfigurableJoint::projectionAngle>("projectionAngle").first,
                  Checked<&ConfigurableJoint::projectionAngle>("projectionAngle").second, outside)
        .Allow(Allow::Mods);
}

}  // namespace Physics
