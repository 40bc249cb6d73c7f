/*
 * Builds a world-position tween from positionsData on each Execute, with both end points fixed for
 * that run.
 */
#include "foundation/AniMateMoveExtension.h"

#include "engine/scene/Reflection.h"
#include "foundation/AniMates.h"

namespace Orvex {

void AniMateMoveExtension::Execute() {
    const Vector3 start = positionsData.GetStart(TransformDesiredProperty::Position);
    const Vector3 end = positionsData.GetEnd(TransformDesiredProperty::Position);
    // The false is autoStart: Run must set the ease and attach its handlers first.
    Run(AniMates::Move(positionsData.target, start, end, duration, delay, false));
}

void AniMateMoveExtension::Reflect(TypeBuilder<AniMateMoveExtension>& type) {
    type.Base<AniMateExtension>().Field("positionsData", &AniMateMoveExtension::positionsData);
}

}  // namespace Orvex
