/*
 * Registers the spring's fields by name for mods and the network, without range checks, which are
 * left to JointValues::Valid.
 */
#include "engine/physics/JointSpring.h"

#include "engine/scene/Reflection.h"

namespace Physics {

void JointSpring::Reflect(TypeBuilder<JointSpring>& type) {
    type.Field("spring", &JointSpring::spring, Allow::ModsAndNetwork)
        .Field("damper", &JointSpring::damper, Allow::ModsAndNetwork)
        .Field("targetPosition", &JointSpring::targetPosition, Allow::ModsAndNetwork);
}

}  // namespace Physics
