#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class HorizontalOrVerticalLayoutGroup;
class RectTransform;

namespace Orvex {

// Scales the children of a row or column so that they fit its rectangle: across the width when the
// rectangle is much taller than wide per child, else down the height. Each fit switches the group
// off while it scales and on again after. A fit whose divisor would be zero (no children, a child
// or designed size of zero) changes nothing.
class LayoutElementScaleFitter : public Behaviour {
public:
    bool fitOnEnable = false;
    bool fitOnlyVerticalOnEnable = false;
    Vector2 childDimensions;  // a child's designed width and height

    // Working values of the last fit.
    float _layoutWidth = 0, _layoutHeight = 0, _originalChildWidth = 0, _originalChildHeight = 0;
    float _mainpulatedTotalChildWidth = 0, _manipulatedChildHeight = 0;
    float _targetHorizontalScale = 0, _targetVerticalScale = 0;

    // Width / height / n below this picks the horizontal fit.
    static constexpr float HorizontalFitRatio = 0.64846414f;

    void Fit();
    void FitHorizontal();
    void FitVertical();
    void OnlyFitHorizontal();
    void OnlyFitVertical();

    static void Reflect(TypeBuilder<LayoutElementScaleFitter>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;

private:
    bool Fetch();
    void ScaleAll(float k);

    Ref<HorizontalOrVerticalLayoutGroup> group;
    Ref<RectTransform> rectTransform;
};

}  // namespace Orvex
