/*
 * Registers the three limit values with the reflection system as plain fields, so outside data is
 * stored without passing through a setter.
 */
#include "engine/physics/SoftJointLimit.h"

#include "engine/scene/Reflection.h"

namespace Physics {

void SoftJointLimit::Reflect(TypeBuilder<SoftJointLimit>& type) {
    type.Field("limit", &SoftJointLimit::limit, Allow::ModsAndNetwork)
        .Field("bounciness", &SoftJointLimit::bounciness, Allow::ModsAndNetwork)
        .Field("contactDistance", &SoftJointLimit::contactDistance, Allow::ModsAndNetwork);
}

}  // namespace Physics
