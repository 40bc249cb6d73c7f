/*
 * Sizes a rectangle to the space its siblings leave in their shared parent. Expand finds both
 * rectangles through Fetch, gathers the siblings that count, then sets sizeDelta from the parent's
 * size less theirs and the offset. OnEnable can run it at once and register it with the
 * orientation listener; OnDisable undoes that registration.
 */
#include "foundation/RelativeExpand.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

// Each handle is looked up only while empty; false means the object's own or its parent's
// rectangle is missing, and Expand then changes nothing.
bool RelativeExpand::Fetch() {
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    if (!parentRect && rectTransform) parentRect = RefCast<RectTransform>(rectTransform->parent());
    return rectTransform && parentRect;
}

void RelativeExpand::Expand() {
    if (!Fetch()) return;
    std::vector<Ref<RectTransform>> siblings;
    for (int i = 0; i < parentRect->childCount(); ++i) {
        const Ref<RectTransform> sibling = RefCast<RectTransform>(parentRect->GetChild(i));
        if (!sibling || sibling == rectTransform) continue;
        if (calculateOnlyEnabledSiblings && !sibling->gameObject()->activeInHierarchy()) continue;
        siblings.push_back(sibling);
    }
    const Rect parent = parentRect->rect();
    // Across, the siblings are always summed: the sizeDelta, sumChildSizes and useMaxChildSize
    // options apply only to the other branch. Parent width 800, siblings taking 200 and 50, offset
    // 10: the new width is 540.
    if (expandWidth) {
        float sum = 0;
        for (const Ref<RectTransform>& sibling : siblings)
            sum += sibling->rect().width * sibling->localScale().x;
        rectTransform->SetSizeDelta({parent.width - sum - offset, parent.height});
        return;
    }
    float taken = 0;
    for (const Ref<RectTransform>& sibling : siblings) {
        const float scaleY = sibling->localScale().y;
        const float size =
            (useSizeDeltaForSibling ? sibling->sizeDelta().y : sibling->rect().height) * scaleY;
        // With neither option set the siblings take nothing. For heights 100 and 50 at scale 1,
        // summing gives 150 and the largest gives 100; with both set the result is 150.
        if (sumChildSizes) taken += size * scaleY;
        if (useMaxChildSize) taken = std::max(taken, size * scaleY);
    }
    const float parentSize = useSizeDeltaForParent ? parentRect->sizeDelta().y : parent.height;
    rectTransform->SetSizeDelta({rectTransform->sizeDelta().x, parentSize - taken - offset});
}

void RelativeExpand::OnEnable() {
    if (expandOnEnable) Expand();
    if (!expandOnOrientationChange) return;
    // The callback holds a handle and tests it before use, rather than relying on a bare this.
    const Ref<RelativeExpand> self(this);
    _eventRegistered = listener.Add([self] {
        if (self) self->Expand();
    });
}

void RelativeExpand::OnDisable() {
    // Only a registration recorded by OnEnable is removed, even if expandOnOrientationChange has
    // changed since.
    if (!_eventRegistered) return;
    listener.Remove();
    _eventRegistered = false;
}

void RelativeExpand::Reflect(TypeBuilder<RelativeExpand>& type) {
    type.Base<Behaviour>()
        .Field("offset", &RelativeExpand::offset)
        .Field("alwaysExpandInEditor", &RelativeExpand::alwaysExpandInEditor)
        .Field("expandOnEnable", &RelativeExpand::expandOnEnable)
        .Field("expandWidth", &RelativeExpand::expandWidth)
        .Field("expandOnOrientationChange", &RelativeExpand::expandOnOrientationChange)
        .Field("useSizeDeltaForParent", &RelativeExpand::useSizeDeltaForParent)
        .Field("useSizeDeltaForSibling", &RelativeExpand::useSizeDeltaForSibling)
        .Field("calculateOnlyEnabledSiblings", &RelativeExpand::calculateOnlyEnabledSiblings)
        .Field("sumChildSizes", &RelativeExpand::sumChildSizes)
        .Field("useMaxChildSize", &RelativeExpand::useMaxChildSize)
        .Method("Expand", &RelativeExpand::Expand);
}

}  // namespace Orvex
