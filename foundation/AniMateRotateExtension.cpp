#include "foundation/AniMateRotateExtension.h"

#include "foundation/AniMates.h"

namespace Orvex {

void AniMateRotateExtension::Execute() {
    const Vector3 start = rotationsData.GetStart(TransformDesiredProperty::Rotation);
    const Vector3 end = rotationsData.GetEnd(TransformDesiredProperty::Rotation);
    Run(AniMates::AniRotate(rotationsData.target, Quaternion::Euler(start), Quaternion::Euler(end), duration,
                            delay, false));
}

}  // namespace Orvex
