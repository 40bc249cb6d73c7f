/*
 * Computes sizes and positions for rows, columns and grids from plain numbers, keeping no state
 * between calls. For a row or column, LinearTotals sums up what the children ask for, and
 * LinearPlace starts from the same totals to share out the real size. For a grid, the two input
 * functions estimate the space needed, while GridCells settles the columns and rows that GridPlace
 * then fills. Both placements align their block through StartOffset.
 */
#include "engine/ui/LayoutMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace LayoutMath {
namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Cells that fit along one axis of a flexible grid; 0.001 absorbs rounding of exact fits.
int CellsThatFit(float available, float padding, float cell, float spacing) {
    // A step of zero or less would break the division below, so it counts as no limit; GridCells
    // later clamps the result to what the children need.
    if (cell + spacing <= 0.0f) return INT_MAX;
    // n cells have only n - 1 gaps, so one spacing is added to the space first. Width 330, padding
    // 20, cell 100 and spacing 5 give 315.001 / 105, so 3 cells. A space too small for one cell
    // still yields 1.
    const float fit = std::floor((available - padding + spacing + 0.001f) / (cell + spacing));
    return std::max(1, static_cast<int>(fit));
}

// Rounds up: 7 cells at 3 per line need (7 + 2) / 3 = 3 lines. A `per` of zero or less gives 0
// instead of dividing.
int CeilDiv(int count, int per) {
    return per <= 0 ? 0 : (count + per - 1) / per;
}

}  // namespace

AxisSizes LinearTotals(std::span<const AxisSizes> children, const LinearAxis& axis) {
    AxisSizes total{axis.paddingSum, axis.paddingSum, 0.0f};
    for (const AxisSizes& child : children) {
        if (axis.acrossGroup) {
            total.min = std::max(total.min, child.min + axis.paddingSum);
            total.preferred = std::max(total.preferred, child.preferred + axis.paddingSum);
            total.flexible = std::max(total.flexible, child.flexible);
        } else {
            total.min += child.min + axis.spacing;
            total.preferred += child.preferred + axis.spacing;
            total.flexible += child.flexible;
        }
    }
    // The loop added a spacing after each child, one more than there are gaps. Preferred sizes 50
    // and 30 with spacing 10 and padding 20 make 120, then 110 here. An empty group must skip this
    // to keep its bare padding.
    if (!axis.acrossGroup && !children.empty()) {
        total.min -= axis.spacing;
        total.preferred -= axis.spacing;
    }
    // Keeps preferred from falling below min, which LinearPlace needs when it divides by their
    // difference.
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

float StartOffset(float groupSize, float paddingLead, float paddingSum, float alignment,
                  float requiredWithoutPadding) {
    // The surplus goes negative when the block is too big, and alignment then shares the overflow.
    // With group 200, paddings 10 + 10 and alignment 0.5, a block of 100 starts at 10 + 40 = 50
    // and one of 220 at 10 - 20 = -10.
    const float surplus = groupSize - (requiredWithoutPadding + paddingSum);
    return paddingLead + surplus * alignment;
}

void LinearPlace(std::span<const AxisSizes> children, const LinearAxis& axis, float groupSize,
                 std::span<Slot> out) {
    const std::size_t n = std::min(children.size(), out.size());
    if (axis.acrossGroup) {
        const float inner = groupSize - axis.paddingSum;
        for (std::size_t i = 0; i < n; ++i) {
            const AxisSizes& c = children[i];
            // A flexible child may grow to the whole group; others stop at their preferred size.
            const float upper = c.flexible > 0.0f ? groupSize : c.preferred;
            // The inner max keeps the upper bound from dropping below the lower one, which
            // std::clamp forbids. In a group of 100 with padding 20, a child of min 10 and
            // preferred 50 gets 50, or 80 if flexible. A min above the inner space wins and
            // overflows.
            const float size = std::clamp(inner, c.min, std::max(c.min, upper));
            out[i] = {StartOffset(groupSize, axis.paddingLead, axis.paddingSum, axis.alignment, size), size};
        }
        return;
    }
    const AxisSizes total = LinearTotals(children.first(n), axis);
    float position = axis.paddingLead;
    float perFlexible = 0.0f;
    const float surplus = groupSize - total.preferred;
    if (surplus > 0.0f) {
        // With no flexible weight there is nothing to divide the surplus by, so the run moves as a
        // block instead of growing.
        if (total.flexible == 0.0f) {
            position = StartOffset(groupSize, axis.paddingLead, axis.paddingSum, axis.alignment,
                                   total.preferred - axis.paddingSum);
        } else {
            perFlexible = surplus / total.flexible;
        }
    }
    float minToPreferred = 0.0f;
    if (total.min != total.preferred) {
        // The share of the way from min to preferred that the group can afford, the same for each
        // child. Totals of 60 and 100 in a group of 80 give 0.5; a group below the minimum gives
        // 0, so children keep their min and overflow.
        minToPreferred = Clamp01((groupSize - total.min) / (total.preferred - total.min));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const AxisSizes& c = children[i];
        // Flexible growth comes on top of the preferred size: a surplus of 90 over weights 1 and 2
        // adds 30 and 60.
        const float size = c.min + (c.preferred - c.min) * minToPreferred + c.flexible * perFlexible;
        out[i] = {position, size};
        position += size + axis.spacing;
    }
}

AxisSizes GridWidthInput(const GridSettings& grid, int count) {
    int minColumns = 1;
    int preferredColumns = 1;
    switch (grid.constraint) {
        case GridConstraint::FixedColumnCount:
            minColumns = preferredColumns = grid.constraintCount;
            break;
        case GridConstraint::FixedRowCount:
            minColumns = preferredColumns = CeilDiv(count, grid.constraintCount);
            break;
        case GridConstraint::Flexible:
            minColumns = 1;
            // Rounding up the root gives a near square that holds all cells: 10 cells prefer 4
            // columns.
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
            break;
    }
    const float padding = grid.paddingLeft + grid.paddingRight;
    const float step = grid.cellWidth + grid.spacingX;
    // Each column carries a spacing in `step`, so the last one is taken off: 4 columns of 100 with
    // spacing 10 and padding 20 need 20 + 440 - 10 = 450. The flexible size of -1 states no
    // opinion.
    return {padding + step * minColumns - grid.spacingX, padding + step * preferredColumns - grid.spacingX,
            -1.0f};
}

AxisSizes GridHeightInput(const GridSettings& grid, int count, float width) {
    int minRows = 0;
    switch (grid.constraint) {
        case GridConstraint::FixedColumnCount:
            minRows = CeilDiv(count, grid.constraintCount);
            break;
        case GridConstraint::FixedRowCount:
            minRows = grid.constraintCount;
            break;
        case GridConstraint::Flexible: {
            // The row count follows from the width, so the width must be settled before this
            // height is asked for.
            const int columns =
                CellsThatFit(width, grid.paddingLeft + grid.paddingRight, grid.cellWidth, grid.spacingX);
            minRows = CeilDiv(count, columns);
            break;
        }
    }
    const float space =
        grid.paddingTop + grid.paddingBottom + (grid.cellHeight + grid.spacingY) * minRows - grid.spacingY;
    return {space, space, -1.0f};
}

GridCount GridCells(const GridSettings& grid, int count, float width, float height) {
    int columns = 1;
    int rows = 1;
    switch (grid.constraint) {
        case GridConstraint::FixedColumnCount:
            columns = std::max(1, grid.constraintCount);
            if (count > columns) rows = CeilDiv(count, columns);
            break;
        case GridConstraint::FixedRowCount:
            rows = std::max(1, grid.constraintCount);
            if (count > rows) columns = CeilDiv(count, rows);
            break;
        case GridConstraint::Flexible:
            columns =
                CellsThatFit(width, grid.paddingLeft + grid.paddingRight, grid.cellWidth, grid.spacingX);
            rows = CellsThatFit(height, grid.paddingTop + grid.paddingBottom, grid.cellHeight, grid.spacingY);
            break;
    }
    // Must come before the clamps below, whose upper bound would otherwise fall under 1.
    if (count <= 0) return {0, 0};
    GridCount used;
    // The start axis is limited by the child count first, then the other axis by the lines that
    // remain. Five children where 4 columns and 3 rows fit use 4 x 2 when filling horizontally,
    // and 2 columns by 3 rows when filling vertically.
    if (grid.startAxis == GridAxis::Horizontal) {
        used.columns = std::clamp(columns, 1, count);
        used.rows = std::clamp(rows, 1, CeilDiv(count, used.columns));
    } else {
        used.rows = std::clamp(rows, 1, count);
        used.columns = std::clamp(columns, 1, CeilDiv(count, used.rows));
    }
    return used;
}

void GridPlace(const GridSettings& grid, int count, float width, float height, std::span<Slot> outX,
               std::span<Slot> outY) {
    const GridCount used = GridCells(grid, count, width, height);
    // No children: the output slots are left untouched.
    if (used.columns == 0) return;
    const int perMainAxis = grid.startAxis == GridAxis::Horizontal ? used.columns : used.rows;
    const float requiredX = used.columns * grid.cellWidth + (used.columns - 1) * grid.spacingX;
    const float requiredY = used.rows * grid.cellHeight + (used.rows - 1) * grid.spacingY;
    const float startX = StartOffset(width, grid.paddingLeft, grid.paddingLeft + grid.paddingRight,
                                     grid.alignmentX, requiredX);
    const float startY = StartOffset(height, grid.paddingTop, grid.paddingTop + grid.paddingBottom,
                                     grid.alignmentY, requiredY);
    const bool flipX =
        grid.startCorner == GridCorner::UpperRight || grid.startCorner == GridCorner::LowerRight;
    const bool flipY =
        grid.startCorner == GridCorner::LowerLeft || grid.startCorner == GridCorner::LowerRight;
    const int n = std::min<int>(count, static_cast<int>(std::min(outX.size(), outY.size())));
    for (int i = 0; i < n; ++i) {
        // Child 5 with 3 cells per line lands in column 2, row 1 when filling horizontally, and in
        // column 1, row 2 when filling vertically.
        int column = grid.startAxis == GridAxis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int row = grid.startAxis == GridAxis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Mirrors the index within the used cells, so from a right corner with 3 columns the first
        // child takes column 2 and a partly filled last row sits at the right.
        if (flipX) column = used.columns - 1 - column;
        if (flipY) row = used.rows - 1 - row;
        outX[i] = {startX + (grid.cellWidth + grid.spacingX) * column, grid.cellWidth};
        outY[i] = {startY + (grid.cellHeight + grid.spacingY) * row, grid.cellHeight};
    }
}

}  // namespace LayoutMath
