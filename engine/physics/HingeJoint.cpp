#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/scene/Reflection.h"

namespace Physics {

float HingeJoint::angle() const {
    btGeneric6DofSpring2Constraint* c = Constraint();
    if (c == nullptr) return 0.0f;
    c->calculateTransforms();
    return c->getAngle(0) * Mathf::Rad2Deg;
}

void HingeJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    for (int axis = 0; axis < 6; ++axis) c.setLimit(axis, 0, 0);
    if (useLimits) {
        c.setLimit(3, std::min(limits.min, limits.max) * Mathf::Deg2Rad,
                   std::max(limits.min, limits.max) * Mathf::Deg2Rad);
        c.setBounce(3, std::clamp(limits.bounciness, 0.0f, 1.0f));
    } else {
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
        .Field("useLimits", &HingeJoint::useLimits, outside)
        .Field("limits", &HingeJoint::limits, outside)
        .Field("useSpring", &HingeJoint::useSpring, outside)
        .Field("spring", &HingeJoint::spring, outside)
        .Field("useMotor", &HingeJoint::useMotor, outside)
        .Field("motor", &HingeJoint::motor, outside)
        .ReadOnlyProperty("angle", &HingeJoint::angle)
        .Allow(Allow::Mods);
}

}  // namespace Physics
