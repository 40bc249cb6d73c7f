#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class RectTransform;
class VerticalLayoutGroup;

namespace Orvex {

// Scales the children of a column to its width or to its height, whichever is tighter for
// children of the designed size. Each fit switches the column off while it scales and on again
// after. A fit whose divisor would be zero (no children, a designed size of zero) changes nothing.
class VerticalLayoutElementScaleFitter : public Behaviour {
public:
    Vector2 childDimensions;  // a child's designed width and height
    float _childAspectRatio = 0;
    bool fitOnEnable = false;
    bool fitOnEditor = false;  // edit-time preview; not used while playing

    void SmartFit();
    void FitWidth();
    void FitHeight();

    static void Reflect(TypeBuilder<VerticalLayoutElementScaleFitter>& type);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool Fetch();
    void ScaleAll(float k);

    Ref<VerticalLayoutGroup> group;
    Ref<RectTransform> rectTransform;
};

}  // namespace Orvex
