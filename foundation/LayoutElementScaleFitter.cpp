/*
 * Scales the children of a layout group to suit its rectangle, by measuring the children or by
 * using a designed size. Fit picks between the two measuring fits from the rectangle's shape,
 * while the OnlyFit methods work from childDimensions and can be called directly. Each one fetches
 * the components, computes its scale first and touches the group and children last, so an early
 * return leaves the layout as it was.
 */
#include "foundation/LayoutElementScaleFitter.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace Orvex {

namespace {
constexpr const char* Tag = "LayoutElementScaleFitter";
}

// Looks up whichever component is still missing and keeps it, so a failed lookup is tried again at
// the next fit.
bool LayoutElementScaleFitter::Fetch() {
    if (!group) group = GetComponent<HorizontalOrVerticalLayoutGroup>();
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    return group && rectTransform;
}

void LayoutElementScaleFitter::ScaleAll(float k) {
    const Ref<Transform> own = transform();
    for (int i = 0; i < own->childCount(); ++i) own->GetChild(i)->SetLocalScale({k, k, 1.0f});
}

void LayoutElementScaleFitter::Fit() {
    if (!Fetch()) return;
    const int n = transform()->childCount();
    const Rect rect = rectTransform->rect();
    if (n == 0 || rect.height == 0.0f) return;
    // With 3 children, a 300 by 200 rectangle gives 1.5 / 3 = 0.5 and fits horizontally; 600 by
    // 200 gives 3 / 3 = 1 and fits vertically.
    if (rect.width / rect.height / static_cast<float>(n) < HorizontalFitRatio)
        FitHorizontal();
    else
        FitVertical();
}

// Takes the first child's width as the measure for all of them, since a single scale is applied to
// every child. The checks are repeated here because this method is also registered to be called
// without Fit.
void LayoutElementScaleFitter::FitHorizontal() {
    if (!Fetch()) return;
    const Ref<Transform> own = transform();
    const int count = own->childCount();
    if (count == 0) return;
    const Ref<RectTransform> first = RefCast<RectTransform>(own->GetChild(0));
    const float n = static_cast<float>(count);
    _layoutWidth = rectTransform->rect().width;
    _originalChildWidth = first ? first->rect().width : 0.0f;
    _mainpulatedTotalChildWidth = _originalChildWidth + group->spacing * (n - 1.0f) +
                                  static_cast<float>(group->padding.left + group->padding.right);
    if (_mainpulatedTotalChildWidth == 0.0f) return;
    _targetHorizontalScale = _layoutWidth / n / _mainpulatedTotalChildWidth;
    group->SetEnabled(false);
    ScaleAll(_targetHorizontalScale);
    group->SetEnabled(true);
}

// Gives each child its own scale from its own height: with a layout height of 200, a child of 80
// and paddings of 20 in total, 200 / (80 + 20) = 2.
void LayoutElementScaleFitter::FitVertical() {
    if (!Fetch()) return;
    const Ref<Transform> own = transform();
    _layoutHeight = rectTransform->rect().height;
    const float paddings = static_cast<float>(group->padding.top + group->padding.bottom);
    // Every child's divisor is checked before any child changes.
    std::vector<float> scales;
    for (int i = 0; i < own->childCount(); ++i) {
        const Ref<RectTransform> child = RefCast<RectTransform>(own->GetChild(i));
        // A child without a RectTransform counts as height zero, leaving only the paddings in the
        // divisor.
        _manipulatedChildHeight = (child ? child->rect().height : 0.0f) + paddings;
        if (_manipulatedChildHeight == 0.0f) return;
        scales.push_back(_layoutHeight / _manipulatedChildHeight);
    }
    group->SetEnabled(false);
    for (int i = 0; i < static_cast<int>(scales.size()); ++i) {
        _targetVerticalScale = scales[i];
        own->GetChild(i)->SetLocalScale({_targetVerticalScale, _targetVerticalScale, 1.0f});
    }
    group->SetEnabled(true);
}

// Shares the height left after spacing and paddings equally. For height 500, 4 children, spacing
// 10, paddings 20 in total and a designed height of 100: 500 / 4 - (30 + 20) / 4 = 112.5, so the
// scale is 1.125.
void LayoutElementScaleFitter::OnlyFitVertical() {
    if (!Fetch()) return;
    const int count = transform()->childCount();
    if (count == 0 || childDimensions.y == 0.0f) return;
    const float n = static_cast<float>(count);
    const float paddings = static_cast<float>(group->padding.top + group->padding.bottom);
    _targetVerticalScale =
        (rectTransform->rect().height / n - (group->spacing * (n - 1.0f) + paddings) / n) / childDimensions.y;
    Log::Info(Tag, "{0}", _targetVerticalScale);
    group->SetEnabled(false);
    ScaleAll(_targetVerticalScale);
    group->SetEnabled(true);
}

// Fits one designed width to the full rectangle width, leaving spacing, paddings and the number of
// children out: 300 / 200 gives 1.5.
void LayoutElementScaleFitter::OnlyFitHorizontal() {
    if (!Fetch() || childDimensions.x == 0.0f) return;
    _targetHorizontalScale = rectTransform->rect().width / childDimensions.x;
    Log::Info(Tag, "{0}", _targetHorizontalScale);
    group->SetEnabled(false);
    ScaleAll(_targetHorizontalScale);
    group->SetEnabled(true);
}

void LayoutElementScaleFitter::OnEnable() {
    if (fitOnEnable) Fit();
    // Runs after Fit, so with both flags set its scale replaces the one Fit chose, unless it
    // returns early.
    if (fitOnlyVerticalOnEnable) OnlyFitVertical();
}

void LayoutElementScaleFitter::Reflect(TypeBuilder<LayoutElementScaleFitter>& type) {
    type.Base<Behaviour>()
        .Field("fitOnEnable", &LayoutElementScaleFitter::fitOnEnable)
        .Field("fitOnlyVerticalOnEnable", &LayoutElementScaleFitter::fitOnlyVerticalOnEnable)
        .Field("childDimensions", &LayoutElementScaleFitter::childDimensions)
        .Method("Fit", &LayoutElementScaleFitter::Fit)
        .Method("FitHorizontal", &LayoutElementScaleFitter::FitHorizontal)
        .Method("FitVertical", &LayoutElementScaleFitter::FitVertical)
        .Method("OnlyFitHorizontal", &LayoutElementScaleFitter::OnlyFitHorizontal)
        .Method("OnlyFitVertical", &LayoutElementScaleFitter::OnlyFitVertical);
}

}  // namespace Orvex
