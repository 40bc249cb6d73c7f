/*
 * Resizes the object's own rectangle, one axis at a time, to the size LayoutUtility reports for
 * it. SetDirty asks LayoutRebuilder for a new layout whenever the component is enabled or
 * disabled.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    const Ref<RectTransform> rect = GetComponent<RectTransform>();
    if (mode == FitMode::Unconstrained || !rect) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    const auto axisEnum = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    // A rectangle that already has the size is left alone, so a repeated layout pass writes
    // nothing. The comparison is exact, so even a tiny float difference writes the size again.
    if (rect->rect().Size()[axis] != size) rect->SetSizeWithCurrentAnchors(axisEnum, size);
}

void ContentSizeFitter::SetDirty() {
    if (const Ref<RectTransform> rect = GetComponent<RectTransform>())
        LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& type) {
    type.Base<Behaviour>()
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}
