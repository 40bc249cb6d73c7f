/*
 * Hands all four layout passes to the shared base code, with axis 0 for widths, 1 for heights, and
 * true in each to stack vertically.
 */
#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

template <class T>
class TypeBuilder;

// Lays its children out top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        // This override replaces the base step, so it is called explicitly, ahead of the width
        // calculation; the vertical pass does not repeat it.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }

    static void Reflect(TypeBuilder<VerticalLayoutGroup>& type);
};
