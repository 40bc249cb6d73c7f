#pragma once
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutMath.h"

template <class T>
class TypeBuilder;

// A row or column of children: spacing between them, and per axis whether the group sets the
// children's sizes (control), whether children grow into spare space (force expand) and whether
// their scale counts.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

    static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& type);

protected:
    void AppendSettings(std::vector<float>& out) const override;
    // Sizes this group needs along an axis.
    void CalcAlongAxis(int axis, bool isVertical);
    // Places the children along an axis.
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    struct ChildAxis {
        LayoutMath::AxisSizes sizes;  // scaled
        float scale = 1.0f;
    };
    void ChildSizes(int axis, std::vector<ChildAxis>& out) const;

    // Child sizes per axis from the last Calc pass, reused by the Set pass that follows it in a
    // rebuild (nothing changes a child's request on that axis in between).
    std::vector<ChildAxis> sized[2];
    std::vector<LayoutMath::AxisSizes> scratchSizes;
    std::vector<LayoutMath::Slot> scratchSlots;
};
