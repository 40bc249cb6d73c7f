/*
 * Builds a local-scale tween from scalesData on each Execute, with both scales fixed for that run.
 */
#include "foundation/AniMateScaleExtension.h"

#include "engine/scene/Reflection.h"
#include "foundation/AniMates.h"

namespace Orvex {

void AniMateScaleExtension::Execute() {
    const Vector3 start = scalesData.GetStart(TransformDesiredProperty::Scale);
    const Vector3 end = scalesData.GetEnd(TransformDesiredProperty::Scale);
    // Passed on unstarted, so the ease is set and the callbacks attached before the first step.
    Run(AniMates::AniScale(scalesData.target, start, end, duration, delay, false));
}

void AniMateScaleExtension::Reflect(TypeBuilder<AniMateScaleExtension>& type) {
    type.Base<AniMateExtension>().Field("scalesData", &AniMateScaleExtension::scalesData);
}

}  // namespace Orvex
