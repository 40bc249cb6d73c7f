/*
 * Registers the two base orbit speeds by name with the reflection system and does nothing else.
 */
#include "driving/CameraMouseOrbit.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void CameraMouseOrbit::Reflect(TypeBuilder<CameraMouseOrbit>& type) {
    type.Field("horizontalSpeed", &CameraMouseOrbit::horizontalSpeed)
        .Field("verticalSpeed", &CameraMouseOrbit::verticalSpeed);
}

}  // namespace Orvex
