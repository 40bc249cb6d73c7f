/*
 * Fits a column's children by writing one uniform scale to their transforms instead of resizing
 * them. The public fits start with Fetch, which looks up the layout group and the rect again, and
 * stop when either is absent. SmartFit compares the column with the designed child shape and hands
 * over to one of the two other fits, and both of those end in ScaleAll.
 */
#include "foundation/VerticalLayoutElementScaleFitter.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Orvex {

void VerticalLayoutElementScaleFitter::Awake() {
    SetFrameSteps(FrameSteps::None);
    Fetch();
}

bool VerticalLayoutElementScaleFitter::Fetch() {
    group = GetComponent<VerticalLayoutGroup>();
    rectTransform = GetComponent<RectTransform>();
    // Worked out on every Fetch, so a changed childDimensions counts at the next fit. A designed
    // height of 0 gives 0 instead of a division by zero.
    _childAspectRatio = childDimensions.y != 0.0f ? childDimensions.x / childDimensions.y : 0.0f;
    return group && rectTransform;
}

// Needs a successful Fetch first, because group is used unchecked. The group ends up enabled
// whatever its state was before.
void VerticalLayoutElementScaleFitter::ScaleAll(float k) {
    group->SetEnabled(false);
    const Ref<Transform> own = transform();
    for (int i = 0; i < own->childCount(); ++i) own->GetChild(i)->SetLocalScale({k, k, 1.0f});
    group->SetEnabled(true);
}

void VerticalLayoutElementScaleFitter::SmartFit() {
    if (!Fetch()) return;
    const int count = transform()->childCount();
    if (count == 0 || childDimensions.y == 0.0f) return;
    const Rect rect = rectTransform->rect();
    // With four children designed 200 by 100 in a column of 250 by 600, a slot is 150 high and
    // wants 150 * 2 = 300 of width; 250 is less, so the width decides.
    if (rect.width < rect.height / static_cast<float>(count) * _childAspectRatio)
        FitWidth();
    else
        FitHeight();
}

void VerticalLayoutElementScaleFitter::FitWidth() {
    if (!Fetch() || childDimensions.x == 0.0f) return;
    const float k = rectTransform->rect().width / childDimensions.x;
    Log::Info("VerticalLayoutElementScaleFitter", "{0}", k);
    ScaleAll(k);
}

void VerticalLayoutElementScaleFitter::FitHeight() {
    if (!Fetch()) return;
    const int count = transform()->childCount();
    if (count == 0 || childDimensions.y == 0.0f) return;
    const float n = static_cast<float>(count);
    const float paddings = static_cast<float>(group->padding.top + group->padding.bottom);
    // With a height of 600, four children, spacing 10 and paddings of 20 in all, a child gets 150
    // - (30 + 20) / 4 = 137.5, which is a scale of 1.375 for a designed height of 100.
    ScaleAll((rectTransform->rect().height / n - (group->spacing * (n - 1.0f) + paddings) / n) /
             childDimensions.y);
}

void VerticalLayoutElementScaleFitter::OnEnable() {
    if (fitOnEnable) SmartFit();
}

void VerticalLayoutElementScaleFitter::Reflect(TypeBuilder<VerticalLayoutElementScaleFitter>& type) {
    type.Base<Behaviour>()
        .Field("childDimensions", &VerticalLayoutElementScaleFitter::childDimensions)
        .Field("fitOnEnable", &VerticalLayoutElementScaleFitter::fitOnEnable)
        .Field("fitOnEditor", &VerticalLayoutElementScaleFitter::fitOnEditor)
        .Method("SmartFit", &VerticalLayoutElementScaleFitter::SmartFit)
        .Method("FitWidth", &VerticalLayoutElementScaleFitter::FitWidth)
        .Method("FitHeight", &VerticalLayoutElementScaleFitter::FitHeight);
}

}  // namespace Orvex
