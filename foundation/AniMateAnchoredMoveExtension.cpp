/*
 * Turns the start and end vectors of the scene data into an anchored-move tween and passes it to
 * the base extension's Run.
 */
#include "foundation/AniMateAnchoredMoveExtension.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "foundation/AniMates.h"

namespace Orvex {

void AniMateAnchoredMoveExtension::Execute() {
    // Both ends are asked for anew on every Execute, so edits to the data count from the next run.
    const Vector3 start = anchoredPositionData.GetStart(TransformDesiredProperty::AnchoredPosition);
    const Vector3 end = anchoredPositionData.GetEnd(TransformDesiredProperty::AnchoredPosition);
    // Without a rectangle the tween runs with no target and changes nothing.
    const Ref<RectTransform> rect = RefCast<RectTransform>(anchoredPositionData.target);
    // Only x and y are used: a start of (10, 20, 5) becomes (10, 20).
    Run(AniMates::AnchoredMove(rect, {start.x, start.y}, {end.x, end.y}, duration, delay, false));
}

void AniMateAnchoredMoveExtension::Reflect(TypeBuilder<AniMateAnchoredMoveExtension>& type) {
    type.Base<AniMateExtension>().Field("anchoredPositionData",
                                        &AniMateAnchoredMoveExtension::anchoredPositionData);
}

}  // namespace Orvex
