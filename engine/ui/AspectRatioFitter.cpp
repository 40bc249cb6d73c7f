/*
 * Sizes a RectTransform from an aspect ratio and repeats the work when something it depends on
 * changes. UpdateRect writes the rectangle, then records the parent's size, its own size, the mode
 * and the ratio. LateUpdate compares that record with the current values and calls UpdateRect only
 * on a difference, so a settled layout is not written again.
 */
#include "engine/ui/AspectRatioFitter.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"

namespace {

Vector2 ParentSize(const RectTransform& rect) {
    const auto* parent = dynamic_cast<const RectTransform*>(rect.parent().Get());
    return parent != nullptr ? parent->rect().Size() : Vector2::zero;
}

}  // namespace

void AspectRatioFitter::UpdateRect() {
    const Ref<RectTransform> rect = GetComponent<RectTransform>();
    if (!rect || !isActiveAndEnabled()) return;
    // Keeps the divisions below finite: a ratio of zero or less is treated as 0.001.
    const float ratio = std::clamp(aspectRatio, 0.001f, 1000.0f);
    switch (aspectMode) {
        case AspectMode::None:
            break;
        case AspectMode::WidthControlsHeight:
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->rect().width / ratio);
            break;
        case AspectMode::HeightControlsWidth:
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->rect().height * ratio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            const Vector2 parent = ParentSize(*rect);
            rect->SetAnchorMin(Vector2::zero);
            rect->SetAnchorMax(Vector2::one);
            rect->SetAnchoredPosition(Vector2::zero);
            Vector2 sizeDelta = Vector2::zero;
            // Fitting inside limits the rectangle by the tighter side; enveloping by the looser.
            const bool heightLimits =
                (parent.y * ratio < parent.x) == (aspectMode == AspectMode::FitInParent);
            // The anchors now span the parent, so sizeDelta is added to the parent's size. With a
            // 200 x 100 parent and ratio 1, fitting gives x = 100 - 200 = -100, a 100 x 100
            // rectangle; enveloping gives y = 200 - 100 = 100, a 200 x 200 one.
            if (heightLimits) {
                sizeDelta.x = parent.y * ratio - parent.x;
            } else {
                sizeDelta.y = parent.x / ratio - parent.y;
            }
            rect->SetSizeDelta(sizeDelta);
            break;
        }
    }
    // Recorded after the writes, or this method's own resize would look like a change in
    // LateUpdate. The ratio is stored unclamped because LateUpdate compares the raw field.
    lastParentSize = ParentSize(*rect);
    lastOwnSize = rect->rect().Size();
    lastMode = aspectMode;
    lastRatio = aspectRatio;
}

void AspectRatioFitter::LateUpdate() {
    const Ref<RectTransform> rect = GetComponent<RectTransform>();
    if (!rect) return;
    if (ParentSize(*rect) != lastParentSize || rect->rect().Size() != lastOwnSize || aspectMode != lastMode ||
        aspectRatio != lastRatio) {
        UpdateRect();
    }
}

void AspectRatioFitter::Reflect(TypeBuilder<AspectRatioFitter>& type) {
    type.Base<Behaviour>()
        .Field("aspectMode", &AspectRatioFitter::aspectMode)
        .Field("aspectRatio", &AspectRatioFitter::aspectRatio);
}
