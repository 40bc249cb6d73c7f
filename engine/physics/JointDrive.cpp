/*
 * Registers a drive's fields by name for mods and the network; their ranges are checked
 * separately, by JointValues::Valid.
 */
#include "engine/physics/JointDrive.h"

#include "engine/scene/Reflection.h"

namespace Physics {

void JointDrive::Reflect(TypeBuilder<JointDrive>& type) {
    type.Field("positionSpring", &JointDrive::positionSpring, Allow::ModsAndNetwork)
        .Field("positionDamper", &JointDrive::positionDamper, Allow::ModsAndNetwork)
        .Field("maximumForce", &JointDrive::maximumForce, Allow::ModsAndNetwork);
}

}  // namespace Physics
