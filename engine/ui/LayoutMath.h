#pragma once
#include <span>

// The arithmetic of row, column and grid layout groups, on plain numbers so it can be checked
// without a scene. Positions are distances from the group's leading edge (left for x, top for y);
// the layout components turn them into anchored positions.
namespace LayoutMath {

// What one child asks for along one axis.
struct AxisSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
};

// Where one child goes along one axis: distance from the leading edge and size.
struct Slot {
    float position = 0.0f;
    float size = 0.0f;
};

// Padding and spacing of a row or column along one axis.
struct LinearAxis {
    float paddingLead = 0.0f;  // left for x, top for y
    float paddingSum = 0.0f;   // both paddings of this axis
    float spacing = 0.0f;      // between children; not used across the group's axis
    float alignment = 0.0f;    // 0 leading, 0.5 middle, 1 trailing
    bool acrossGroup = false;  // true for y of a row and x of a column: children do not stack
};

// Totals a row or column reports for one axis: stacked children add up, children across the
// group take the largest; both include the padding.
AxisSizes LinearTotals(std::span<const AxisSizes> children, const LinearAxis& axis);

// Places the children of a row or column along one axis in a group of the given size. Stacked
// children share the space from their minimum towards their preferred size, then spread any
// surplus by flexible weight; with no flexible child the run is aligned as a block.
void LinearPlace(std::span<const AxisSizes> children, const LinearAxis& axis, float groupSize,
                 std::span<Slot> out);

// Offset inside the group for a block that needs `requiredWithoutPadding` along an axis.
float StartOffset(float groupSize, float paddingLead, float paddingSum, float alignment,
                  float requiredWithoutPadding);

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };

struct GridSettings {
    float cellWidth = 100.0f;
    float cellHeight = 100.0f;
    float spacingX = 0.0f;
    float spacingY = 0.0f;
    float paddingLeft = 0.0f, paddingRight = 0.0f, paddingTop = 0.0f, paddingBottom = 0.0f;
    float alignmentX = 0.0f;  // 0 left, 0.5 centre, 1 right
    float alignmentY = 0.0f;  // 0 top, 0.5 middle, 1 bottom
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
};

struct GridCount {
    int columns = 0;
    int rows = 0;
};

// Minimum and preferred width of a grid of `count` cells (flexible grids prefer a square).
AxisSizes GridWidthInput(const GridSettings& grid, int count);
// Minimum (= preferred) height of a grid of `count` cells laid out in `width`.
AxisSizes GridHeightInput(const GridSettings& grid, int count, float width);
// Columns and rows actually used by `count` cells in a group of width x height.
GridCount GridCells(const GridSettings& grid, int count, float width, float height);
// Cell rectangles of `count` children (x and y slots per child) in a group of width x height.
void GridPlace(const GridSettings& grid, int count, float width, float height, std::span<Slot> outX,
               std::span<Slot> outY);

}  // namespace LayoutMath
