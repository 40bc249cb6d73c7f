/*
 * Locks all six constraint axes at zero: Bullet holds an axis in place when its lower and upper
 * limits are equal.
 */
#include "engine/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/scene/Reflection.h"

namespace Physics {

void FixedJoint::Configure(btGeneric6DofSpring2Constraint& constraint) const {
    for (int axis = 0; axis < 6; ++axis) constraint.setLimit(axis, 0, 0);
}

void FixedJoint::Reflect(TypeBuilder<FixedJoint>& type) {
    type.Base<Joint>().Allow(Allow::Mods);
}

}  // namespace Physics
