#pragma once
#include "engine/ui/LayoutMath.h"

class RectTransform;
class GameObject;

// What the layout elements on an object ask for along an axis (0 horizontal, 1 vertical):
// among the enabled ILayoutElement components with an opinion (>= 0), the highest priority
// wins and equal priorities take the largest value. Preferred is never below min.
namespace LayoutUtility {
// Min, preferred and flexible in one scan of the object's elements.
LayoutMath::AxisSizes GetSizes(const RectTransform& rect, int axis);
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
// True when an enabled ILayoutIgnorer on the object takes it out of its parent's layout.
bool IgnoresLayout(const GameObject& object);
}  // namespace LayoutUtility
