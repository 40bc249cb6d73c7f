#pragma once
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutMath.h"

template <class T>
class TypeBuilder;

// Lays its children out in cells of one size, row by row (or column by column) from a corner,
// with a fixed column count, a fixed row count or as many columns as fit.
class GridLayoutGroup : public LayoutGroup {
public:
    using Corner = LayoutMath::GridCorner;
    using Axis = LayoutMath::GridAxis;
    using Constraint = LayoutMath::GridConstraint;

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // at least 1

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    static void Reflect(TypeBuilder<GridLayoutGroup>& type);

protected:
    void AppendSettings(std::vector<float>& out) const override;

private:
    LayoutMath::GridSettings Settings() const;
};
