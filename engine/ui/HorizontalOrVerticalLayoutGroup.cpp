/*
 * Measures and places children in a row or column, one axis at a time. CalcAlongAxis measures the
 * children into sized[axis] and reports the group's totals. SetChildrenAlongAxis then reuses those
 * measurements, divides the group's actual size into slots and moves each child into its slot. The
 * scratch vectors are shared by both axes and refilled on each call, so nothing may rely on their
 * contents between calls.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/LayoutUtility.h"

void HorizontalOrVerticalLayoutGroup::AppendSettings(std::vector<float>& out) const {
    LayoutGroup::AppendSettings(out);
    out.insert(out.end(), {spacing, float(childForceExpandWidth), float(childForceExpandHeight),
                           float(childControlWidth), float(childControlHeight), float(childScaleWidth),
                           float(childScaleHeight), float(reverseArrangement)});
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(int axis, std::vector<ChildAxis>& out) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    out.clear();
    for (RectTransform* child : rectChildren) {
        ChildAxis c;
        if (control) {
            c.sizes = LayoutUtility::GetSizes(*child, axis);
        } else {
            const float size = child->sizeDelta()[axis];
            // A child that is not controlled counts with its present size: 80 wide gives minimum
            // 80, preferred 80 and flexible 0.
            c.sizes = {size, size, 0.0f};
        }
        // Raises the flexible share to at least 1; a child that asks for 3 keeps 3.
        if (forceExpand) c.sizes.flexible = std::max(c.sizes.flexible, 1.0f);
        // Scaling comes after the forced share, so at scale 0.5 a preferred size of 100 counts as
        // 50 and a forced share of 1 as 0.5.
        if (useScale) {
            c.scale = child->localScale()[axis];
            c.sizes.min *= c.scale;
            c.sizes.preferred *= c.scale;
            c.sizes.flexible *= c.scale;
        }
        out.push_back(c);
    }
    // From here entry i belongs to the child at count - 1 - i, which SetChildrenAlongAxis maps
    // back.
    if (reverseArrangement) std::reverse(out.begin(), out.end());
}

namespace {

LayoutMath::LinearAxis AxisOf(const RectOffset& padding, float spacing, float alignment, int axis,
                              bool across) {
    LayoutMath::LinearAxis a;
    a.paddingLead = static_cast<float>(axis == 0 ? padding.left : padding.top);
    a.paddingSum = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    a.spacing = spacing;
    a.alignment = alignment;
    a.acrossGroup = across;
    return a;
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    std::vector<ChildAxis>& children = sized[axis];
    ChildSizes(axis, children);
    std::vector<LayoutMath::AxisSizes>& sizes = scratchSizes;
    sizes.clear();
    for (const ChildAxis& c : children) sizes.push_back(c.sizes);
    // True when the axis is not the one children follow each other on: a row (isVertical false)
    // gives false for axis 0 and true for axis 1, a column the reverse.
    const bool across = isVertical != (axis == 1);
    const LayoutMath::AxisSizes total =
        LayoutMath::LinearTotals(sizes, AxisOf(padding, spacing, AlignmentOnAxis(axis), axis, across));
    SetLayoutInputForAxis(total.min, total.preferred, total.flexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const Ref<RectTransform> own = rectTransform();
    if (!own) return;
    // Only the number of children is compared below. After a change to a child's size or scale,
    // the Calc pass must run again before this one, or the earlier measurements are used.
    std::vector<ChildAxis>& children = sized[axis];
    // Called on its own (not after this axis's Calc pass): measure now.
    if (children.size() != rectChildren.size()) ChildSizes(axis, children);
    std::vector<LayoutMath::AxisSizes>& sizes = scratchSizes;
    sizes.clear();
    for (const ChildAxis& c : children) sizes.push_back(c.sizes);
    const bool across = isVertical != (axis == 1);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    std::vector<LayoutMath::Slot>& slots = scratchSlots;
    slots.assign(children.size(), {});
    LayoutMath::LinearPlace(sizes, AxisOf(padding, spacing, alignment, axis, across),
                            own->rect().Size()[axis], slots);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Undoes the reversal made in ChildSizes: with three children, entry 0 goes to child 2.
        RectTransform& child = *rectChildren[reverseArrangement ? children.size() - 1 - i : i];
        const float scale = children[i].scale;
        if (control) {
            // Slots are in scaled units, so the child's own size is the slot divided by its scale:
            // a slot of 50 at scale 0.5 needs size 100. Scale 0 gives size 0 instead of a division
            // by zero.
            SetChildAlongAxis(child, axis, slots[i].position, scale != 0.0f ? slots[i].size / scale : 0.0f,
                              scale);
        } else {
            // The child keeps its size and is aligned inside the slot.
            const float offset = (slots[i].size - child.sizeDelta()[axis] * scale) * alignment;
            // A child of 40 at scale 1 in a slot of 100 with alignment 0.5 is shifted by 30. A
            // child larger than its slot gets a negative offset unless alignment is 0.
            SetChildAlongAxis(child, axis, slots[i].position + offset, scale);
        }
    }
}

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& type) {
    type.Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth)
        .Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}
