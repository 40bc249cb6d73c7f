/*
 * Registers the motor's fields by name for mods and the network; JointValues::Valid checks the two
 * numbers separately.
 */
#include "engine/physics/JointMotor.h"

#include "engine/scene/Reflection.h"

namespace Physics {

void JointMotor::Reflect(TypeBuilder<JointMotor>& type) {
    type.Field("targetVelocity", &JointMotor::targetVelocity, Allow::ModsAndNetwork)
        .Field("force", &JointMotor::force, Allow::ModsAndNetwork)
        .Field("freeSpin", &JointMotor::freeSpin, Allow::ModsAndNetwork);
}

}  // namespace Physics
