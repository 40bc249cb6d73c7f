/*
 * Builds a world-rotation tween from the Euler angles in rotationsData on each Execute.
 */
#include "foundation/AniMateRotateExtension.h"

#include "engine/scene/Reflection.h"
#include "foundation/AniMates.h"

namespace Orvex {

void AniMateRotateExtension::Execute() {
    const Vector3 start = rotationsData.GetStart(TransformDesiredProperty::Rotation);
    const Vector3 end = rotationsData.GetEnd(TransformDesiredProperty::Rotation);
    // As quaternions the two ends blend along the shorter arc: 350 to 10 on one axis turns 20
    // degrees, not 340.
    Run(AniMates::AniRotate(rotationsData.target, Quaternion::Euler(start), Quaternion::Euler(end), duration,
                            delay, false));
}

void AniMateRotateExtension::Reflect(TypeBuilder<AniMateRotateExtension>& type) {
    type.Base<AniMateExtension>().Field("rotationsData", &AniMateRotateExtension::rotationsData);
}

}  // namespace Orvex
