/*
 * Turns the hinge's settings into limits, a spring and a motor on the constraint's first angular
 * axis, while the other five axes stay locked. Configure only writes to the constraint that
 * Joint::Build hands it; a property setter stores its value and calls Refresh, which drops the
 * built constraint so that the next PrepareStep builds it anew. Angles are degrees in the fields
 * and radians in Bullet, so both directions convert.
 */
#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/physics/JointValues.h"
#include "engine/scene/Reflection.h"

namespace Physics {

float HingeJoint::angle() const {
    btGeneric6DofSpring2Constraint* c = Constraint();
    if (c == nullptr) return 0.0f;
    // getAngle returns a cached value, so the transforms are recalculated first to match the
    // bodies' present pose. Its index 0 is the axis that Configure addresses as 3.
    c->calculateTransforms();
    return c->getAngle(0) * Mathf::Rad2Deg;
}

void HingeJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    for (int axis = 0; axis < 6; ++axis) c.setLimit(axis, 0, 0);
    if (useLimits) {
        // Bullet frees an axis whose lower limit is above its upper one, so reversed limits are
        // sorted: min 30 and max -10 give -10 to 30 degrees.
        c.setLimit(3, std::min(limits.min, limits.max) * Mathf::Deg2Rad,
                   std::max(limits.min, limits.max) * Mathf::Deg2Rad);
        c.setBounce(3, std::clamp(limits.bounciness, 0.0f, 1.0f));
    } else {
        // A lower limit above the upper one frees the axis, undoing the lock set by the loop.
        c.setLimit(3, 1, -1);
    }
    if (useSpring) {
        c.enableSpring(3, true);
        c.setStiffness(3, spring.spring);
        c.setDamping(3, spring.damper);
        c.setEquilibriumPoint(3, spring.targetPosition * Mathf::Deg2Rad);
    }
    if (useMotor) {
        c.enableMotor(3, true);
        c.setTargetVelocity(3, motor.targetVelocity * Mathf::Deg2Rad);
        c.setMaxMotorForce(3, motor.force);
    }
}

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Base<Joint>()
        .Property(
            "useLimits", [](HingeJoint& j) { return j.useLimits; },
            [](HingeJoint& j, bool v) { j.useLimits = v, j.Refresh(); }, outside)
        .Property(
            "limits", [](HingeJoint& j) { return j.limits; },
            [](HingeJoint& j, const JointLimits& v) {
                if (JointValues::Valid(v, "HingeJoint.limits")) j.limits = v, j.Refresh();
            },
            outside)
        .Property(
            "useSpring", [](HingeJoint& j) { return j.useSpring; },
            [](HingeJoint& j, bool v) { j.useSpring = v, j.Refresh(); }, outside)
        .Property(
            "spring", [](HingeJoint& j) { return j.spring; },
            [](HingeJoint& j, const JointSpring& v) {
                if (JointValues::Valid(v, "HingeJoint.spring")) j.spring = v, j.Refresh();
            },
            outside)
        .Property(
            "useMotor", [](HingeJoint& j) { return j.useMotor; },
            [](HingeJoint& j, bool v) { j.useMotor = v, j.Refresh(); }, outside)
        .Property(
            "motor", [](HingeJoint& j) { return j.motor; },
            [](HingeJoint& j, const JointMotor& v) {
                if (JointValues::Valid(v, "HingeJoint.motor")) j.motor = v, j.Refresh();
            },
            outside)
        .ReadOnlyProperty("angle", &HingeJoint::angle)
        .Allow(Allow::Mods);
}

}  // namespace Physics
