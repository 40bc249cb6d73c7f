/*
 * Registers the hinge limits by name for mods and the network; JointValues::Valid checks ranges,
 * not this code.
 */
#include "engine/physics/JointLimits.h"

#include "engine/scene/Reflection.h"

namespace Physics {

void JointLimits::Reflect(TypeBuilder<JointLimits>& type) {
    type.Field("min", &JointLimits::min, Allow::ModsAndNetwork)
        .Field("max", &JointLimits::max, Allow::ModsAndNetwork)
        .Field("bounciness", &JointLimits::bounciness, Allow::ModsAndNetwork);
}

}  // namespace Physics
