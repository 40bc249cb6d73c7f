#include "foundation/AniMateMoveExtension.h"

#include "foundation/AniMates.h"

namespace Orvex {

void AniMateMoveExtension::Execute() {
    const Vector3 start = positionsData.GetStart(TransformDesiredProperty::Position);
    const Vector3 end = positionsData.GetEnd(TransformDesiredProperty::Position);
    Run(AniMates::Move(positionsData.target, start, end, duration, delay, false));
}

}  // namespace Orvex
