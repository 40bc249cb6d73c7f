/*
 * Answers how much room an object asks for along one axis. GetSizes finds the rectangle's owner,
 * takes its component lists from LayoutCache, and SizesOf scans them once for each of min,
 * preferred and flexible. The three single-value getters go through GetSizes and keep one member
 * of the result, so a caller that needs several sizes does less work by calling GetSizes once.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutCache.h"
#include "engine/ui/LayoutInterfaces.h"

namespace LayoutUtility {
namespace {

// Highest priority with an opinion wins; equal priorities take the largest value.
template <class Getter>
float Property(const LayoutComponents& components, Getter getter) {
    float value = 0.0f;
    int bestPriority = INT_MIN;
    for (const ILayoutElement* element : components.elements) {
        const int priority = element->layoutPriority();
        if (priority < bestPriority) continue;
        const float property = getter(*element);
        // A negative size is skipped before its priority is recorded, so it cannot block lower
        // priorities. Priority 2 answering -1 beside priority 1 answering 30 and 50 gives 50.
        if (property < 0.0f) continue;
        if (priority > bestPriority) {
            value = property;
            bestPriority = priority;
        } else if (property > value) {
            value = property;
        }
    }
    return value;
}

LayoutMath::AxisSizes SizesOf(const LayoutComponents& c, int axis) {
    LayoutMath::AxisSizes sizes;
    if (axis == 0) {
        sizes.min = Property(c, [](const ILayoutElement& e) { return e.minWidth(); });
        sizes.preferred = Property(c, [](const ILayoutElement& e) { return e.preferredWidth(); });
        sizes.flexible = Property(c, [](const ILayoutElement& e) { return e.flexibleWidth(); });
    } else {
        sizes.min = Property(c, [](const ILayoutElement& e) { return e.minHeight(); });
        sizes.preferred = Property(c, [](const ILayoutElement& e) { return e.preferredHeight(); });
        sizes.flexible = Property(c, [](const ILayoutElement& e) { return e.flexibleHeight(); });
    }
    // Keeps preferred from falling below min: min 80 with preferred 50 becomes 80.
    sizes.preferred = std::max(sizes.min, sizes.preferred);
    return sizes;
}

}  // namespace

LayoutMath::AxisSizes GetSizes(const RectTransform& rect, int axis) {
    const GameObject* object = rect.Owner();
    // A rectangle without an owner gets default sizes, as there is no object to look up.
    if (object == nullptr) return {};
    return SizesOf(LayoutCache::Of(*object), axis);
}

float GetMinSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).min;
}
float GetPreferredSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).preferred;
}
float GetFlexibleSize(const RectTransform& rect, int axis) {
    return GetSizes(rect, axis).flexible;
}

bool IgnoresLayout(const GameObject& object) {
    return LayoutCache::Of(object).ignoresLayout;
}

}  // namespace LayoutUtility
