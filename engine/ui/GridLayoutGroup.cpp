/*
 * Sizes and places children in equal cells, leaving the grid arithmetic to LayoutMath. Settings
 * packs the fields into one struct that the measuring steps and the final placement share, so they
 * work from the same numbers. The horizontal steps must come before the vertical ones, because the
 * height is measured from the group's settled width. Child positions on both axes are written only
 * in SetLayoutVertical.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>

#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"

LayoutMath::GridSettings GridLayoutGroup::Settings() const {
    LayoutMath::GridSettings grid;
    grid.cellWidth = cellSize.x;
    grid.cellHeight = cellSize.y;
    grid.spacingX = spacing.x;
    grid.spacingY = spacing.y;
    grid.paddingLeft = static_cast<float>(padding.left);
    grid.paddingRight = static_cast<float>(padding.right);
    grid.paddingTop = static_cast<float>(padding.top);
    grid.paddingBottom = static_cast<float>(padding.bottom);
    grid.alignmentX = AlignmentOnAxis(0);
    grid.alignmentY = AlignmentOnAxis(1);
    grid.constraint = constraint;
    // A count of 0 or -3 is used as 1; the field itself is left as it was.
    grid.constraintCount = std::max(1, constraintCount);
    grid.startCorner = startCorner;
    grid.startAxis = startAxis;
    return grid;
}

void GridLayoutGroup::AppendSettings(std::vector<float>& out) const {
    LayoutGroup::AppendSettings(out);
    // Base settings come first, then the grid's own. Enums are cast to numbers to fit the list,
    // and constraintCount goes in as set, not raised to 1.
    out.insert(out.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, float(static_cast<int>(startCorner)),
                           float(static_cast<int>(startAxis)), float(static_cast<int>(constraint)),
                           float(constraintCount)});
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base step runs before rectChildren is counted below.
    LayoutGroup::CalculateLayoutInputHorizontal();
    const LayoutMath::AxisSizes width = LayoutMath::GridWidthInput(Settings(), int(rectChildren.size()));
    SetLayoutInputForAxis(width.min, width.preferred, width.flexible, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const Ref<RectTransform> own = rectTransform();
    // With a flexible constraint, the width decides how many columns fit and so how many rows are
    // needed. A group without a rectangle is measured at width 0.
    const float width = own ? own->rect().width : 0.0f;
    const LayoutMath::AxisSizes height =
        LayoutMath::GridHeightInput(Settings(), int(rectChildren.size()), width);
    SetLayoutInputForAxis(height.min, height.preferred, height.flexible, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // Sizes first; positions need the height that the vertical pass settles.
    for (RectTransform* child : rectChildren) {
        // With both anchors on one point, sizeDelta is the child's whole size, so setting it to
        // cellSize makes the child fill a cell. The comparisons skip setters that would change
        // nothing.
        if (child->anchorMin() != Vector2::up) child->SetAnchorMin(Vector2::up);
        if (child->anchorMax() != Vector2::up) child->SetAnchorMax(Vector2::up);
        if (child->sizeDelta() != cellSize) child->SetSizeDelta(cellSize);
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    const Ref<RectTransform> own = rectTransform();
    if (!own) return;
    const Rect r = own->rect();
    const int count = int(rectChildren.size());
    // One slot per child and axis, so index i below names the same child in rectChildren, x and y.
    std::vector<LayoutMath::Slot> x(rectChildren.size()), y(rectChildren.size());
    LayoutMath::GridPlace(Settings(), count, r.width, r.height, x, y);
    for (int i = 0; i < count; ++i) {
        SetChildAlongAxis(*rectChildren[i], 0, x[i].position, x[i].size, 1.0f);
        SetChildAlongAxis(*rectChildren[i], 1, y[i].position, y[i].size, 1.0f);
    }
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& type) {
    type.Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}
