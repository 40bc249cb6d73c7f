/*
 * Registers the spring and damper of a limit as plain reflected fields, open to mods and network
 * data.
 */
#include "engine/physics/SoftJointLimitSpring.h"

#include "engine/scene/Reflection.h"

namespace Physics {

void SoftJointLimitSpring::Reflect(TypeBuilder<SoftJointLimitSpring>& type) {
    type.Field("spring", &SoftJointLimitSpring::spring, Allow::ModsAndNetwork)
        .Field("damper", &SoftJointLimitSpring::damper, Allow::ModsAndNetwork);
}

}  // namespace Physics
