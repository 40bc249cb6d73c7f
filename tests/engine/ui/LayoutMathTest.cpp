/*
 * Checks the layout arithmetic on plain numbers, without objects or a canvas. For rows and
 * columns, LinearTotals sums the children's sizes into what the group asks for, and LinearPlace
 * divides a given group size into one slot per child. For grids, GridCells counts columns and
 * rows, GridWidthInput and GridHeightInput report the size to ask for, and GridPlace fills in the
 * cell positions. The placing functions write into slots the caller provides, so the tests size
 * those vectors first.
 */
#include "engine/ui/LayoutMath.h"

#include <gtest/gtest.h>

#include <vector>

using LayoutMath::AxisSizes;
using LayoutMath::GridConstraint;
using LayoutMath::GridCorner;
using LayoutMath::GridSettings;
using LayoutMath::LinearAxis;
using LayoutMath::Slot;

namespace {

// LinearPlace writes one slot per child into the given storage, so the vector gets its full size
// beforehand.
std::vector<Slot> Place(const std::vector<AxisSizes>& children, const LinearAxis& axis, float groupSize) {
    std::vector<Slot> slots(children.size());
    LayoutMath::LinearPlace(children, axis, groupSize, slots);
    return slots;
}

}  // namespace

TEST(LayoutMathLinear, TotalsStackAlongAndTakeLargestAcross) {
    // Each child is {min, preferred, flexible}.
    const std::vector<AxisSizes> children = {{10, 40, 0}, {20, 30, 1}, {5, 50, 2}};
    // The axis reads leading padding, total padding of both sides, spacing, alignment and whether
    // the children lie across. Here 10 is the whole padding, and three children have two gaps of
    // 4, which gives the 8.
    const AxisSizes along = LayoutMath::LinearTotals(children, {5, 10, 4, 0, false});
    EXPECT_FLOAT_EQ(along.min, 10 + 35 + 8);
    EXPECT_FLOAT_EQ(along.preferred, 10 + 120 + 8);
    EXPECT_FLOAT_EQ(along.flexible, 3);
    // Across the group the children lie side by side, so the largest value counts, padding is
    // added once and spacing plays no part: 20 + 10, 50 + 10 and a flexible weight of 2.
    const AxisSizes across = LayoutMath::LinearTotals(children, {5, 10, 4, 0, true});
    EXPECT_FLOAT_EQ(across.min, 30);
    EXPECT_FLOAT_EQ(across.preferred, 60);
    EXPECT_FLOAT_EQ(across.flexible, 2);
    EXPECT_FLOAT_EQ(LayoutMath::LinearTotals({}, {5, 10, 4, 0, false}).preferred, 10)
        << "an empty group still reports its padding, without a trailing spacing";
}

TEST(LayoutMathLinear, PlacesStackedChildrenByAvailableSpace) {
    struct Case {
        const char* why;
        std::vector<AxisSizes> children;
        LinearAxis axis;
        float groupSize;
        std::vector<Slot> expected;
    };
    // At 60, halfway between the minimum total 20 and the preferred 100, each child moves half its
    // own range: 10 + 15 = 25 and 10 + 25 = 35. Trailing alignment has 200 - 20 - 100 = 80 spare,
    // so the run starts at 10 + 80 = 90. With weights 1 and 3 a surplus of 80 splits into 20 and
    // 60, giving sizes 60 and 120.
    const Case cases[] = {
        {"exact preferred size: each child at its preferred size",
         {{10, 40, 0}, {10, 60, 0}},
         {5, 10, 10, 0, false},
         120,
         {{5, 40}, {55, 60}}},
        {"below preferred: sizes move from min to preferred by the same fraction",
         {{10, 40, 0}, {10, 60, 0}},
         {0, 0, 0, 0, false},
         60,
         {{0, 25}, {25, 35}}},
        {"below min: children keep their minimum and overflow",
         {{10, 40, 0}, {10, 60, 0}},
         {0, 0, 0, 0, false},
         5,
         {{0, 10}, {10, 10}}},
        {"surplus without flexible children: the run is aligned as a block (middle)",
         {{0, 40, 0}, {0, 60, 0}},
         {0, 0, 0, 0.5f, false},
         200,
         {{50, 40}, {90, 60}}},
        {"surplus without flexible children: trailing alignment with padding",
         {{0, 40, 0}, {0, 60, 0}},
         {10, 20, 0, 1.0f, false},
         200,
         {{90, 40}, {130, 60}}},
        {"surplus goes to flexible children by weight; alignment is ignored",
         {{0, 40, 1}, {0, 60, 3}},
         {0, 0, 0, 1.0f, false},
         180,
         {{0, 60}, {60, 120}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<Slot> slots = Place(c.children, c.axis, c.groupSize);
        // A fatal check, because the loop below indexes both lists by the same number.
        ASSERT_EQ(slots.size(), c.expected.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_FLOAT_EQ(slots[i].position, c.expected[i].position) << "child " << i;
            EXPECT_FLOAT_EQ(slots[i].size, c.expected[i].size) << "child " << i;
        }
    }
}

TEST(LayoutMathLinear, PlacesChildrenAcrossTheGroup) {
    // A column 100 wide with 10 padding each side, children across x.
    const LinearAxis axis{10, 20, 99, 0.5f, true};
    const std::vector<Slot> slots = Place({{0, 30, 0}, {0, 30, 1}, {120, 130, 0}}, axis, 100);
    EXPECT_FLOAT_EQ(slots[0].size, 30) << "a fixed child stops at its preferred size";
    EXPECT_FLOAT_EQ(slots[0].position, 10 + (80 - 30) * 0.5f) << "and is aligned in the inner space";
    EXPECT_FLOAT_EQ(slots[1].size, 80) << "a flexible child fills the inner space";
    EXPECT_FLOAT_EQ(slots[1].position, 10);
    EXPECT_FLOAT_EQ(slots[2].size, 120) << "a child never goes below its minimum";
    // The child is 40 wider than the inner 80. Centring halves that to -20, so it sticks out
    // equally on both sides.
    EXPECT_FLOAT_EQ(slots[2].position, 10 - 20);
}

TEST(LayoutMathGrid, CountsCellsByConstraint) {
    struct Case {
        const char* why;
        GridConstraint constraint;
        int constraintCount;
        int count;
        float width, height;
        int columns, rows;
    };
    // A last row or column that is only partly filled still counts: 7 cells in 3 columns need 3
    // rows, and 5 cells in 2 fixed rows need 3 columns. With a fixed count the given width and
    // height do not matter, as 4 columns of 100 in a width of 100 show.
    const Case cases[] = {
        {"flexible: as many 100-wide columns as fit 350", GridConstraint::Flexible, 0, 7, 350, 1000, 3, 3},
        {"flexible: exact fit counts despite float rounding", GridConstraint::Flexible, 0, 9, 300, 300, 3, 3},
        {"flexible: never fewer than one column", GridConstraint::Flexible, 0, 3, 10, 1000, 1, 3},
        {"flexible: fewer cells than columns use only what they need", GridConstraint::Flexible, 0, 2, 1000,
         1000, 2, 1},
        {"fixed columns", GridConstraint::FixedColumnCount, 4, 9, 100, 100, 4, 3},
        {"fixed rows", GridConstraint::FixedRowCount, 2, 5, 100, 100, 3, 2},
        {"no cells", GridConstraint::FixedColumnCount, 3, 0, 300, 300, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cell size and spacing stay at their defaults, cells of 100 without gaps, on which the
        // expected counts rest.
        GridSettings grid;
        grid.constraint = c.constraint;
        grid.constraintCount = c.constraintCount;
        const LayoutMath::GridCount used = LayoutMath::GridCells(grid, c.count, c.width, c.height);
        EXPECT_EQ(used.columns, c.columns);
        EXPECT_EQ(used.rows, c.rows);
    }
}

TEST(LayoutMathGrid, ReportsSizeInputs) {
    GridSettings grid;
    grid.cellWidth = 50;
    grid.cellHeight = 20;
    grid.spacingX = 10;
    grid.spacingY = 5;
    grid.paddingLeft = grid.paddingRight = 4;
    grid.paddingTop = grid.paddingBottom = 3;
    const AxisSizes width = LayoutMath::GridWidthInput(grid, 10);
    EXPECT_FLOAT_EQ(width.min, 8 + 50) << "flexible grids need one column";
    // Ten cells prefer 4 columns. Each is counted as 50 + 10, and the spacing after the last one
    // is taken off again, giving 238.
    EXPECT_FLOAT_EQ(width.preferred, 8 + 4 * 60 - 10) << "and prefer ceil(sqrt(count)) columns";
    // 188 wide holds three 50-wide columns with spacing 10 and padding 8: 10 cells need 4 rows.
    EXPECT_FLOAT_EQ(LayoutMath::GridHeightInput(grid, 10, 188).min, 6 + 4 * 25 - 5);
    grid.constraint = GridConstraint::FixedColumnCount;
    grid.constraintCount = 5;
    EXPECT_FLOAT_EQ(LayoutMath::GridWidthInput(grid, 10).preferred, 8 + 5 * 60 - 10);
    // The width of 0 has no effect now, since five fixed columns already settle on two rows: 6 +
    // 50 - 5 = 51.
    EXPECT_FLOAT_EQ(LayoutMath::GridHeightInput(grid, 10, 0).min, 6 + 2 * 25 - 5);
}

TEST(LayoutMathGrid, PlacesCellsFromTheStartCorner) {
    GridSettings grid;
    grid.cellWidth = 80;
    grid.cellHeight = 80;
    grid.spacingX = 20;
    grid.spacingY = 10;
    grid.paddingLeft = grid.paddingRight = 10;
    grid.constraint = GridConstraint::FixedColumnCount;
    grid.constraintCount = 3;
    // Sized for the largest call below. The last call places two cells, and only the first entries
    // are read after it.
    std::vector<Slot> x(4), y(4);

    // Columns advance by 80 + 20 = 100 and rows by 80 + 10 = 90.
    LayoutMath::GridPlace(grid, 4, 300, 400, x, y);
    EXPECT_FLOAT_EQ(x[0].position, 10);
    EXPECT_FLOAT_EQ(x[2].position, 210);
    EXPECT_FLOAT_EQ(x[3].position, 10) << "the fourth cell starts the second row";
    EXPECT_FLOAT_EQ(y[3].position, 90);

    grid.startCorner = GridCorner::LowerRight;
    LayoutMath::GridPlace(grid, 4, 300, 400, x, y);
    // Only the order within the block is mirrored. The block itself stays at the top left, so the
    // first cell sits in its lower row at 90, not at the bottom of the 400.
    EXPECT_FLOAT_EQ(x[0].position, 210) << "lower-right start mirrors columns";
    EXPECT_FLOAT_EQ(y[0].position, 90) << "and rows";
    EXPECT_FLOAT_EQ(y[3].position, 0);

    grid.startCorner = GridCorner::UpperLeft;
    grid.alignmentX = 0.5f;
    grid.alignmentY = 1.0f;
    LayoutMath::GridPlace(grid, 2, 300, 400, x, y);
    // The two cells form a block of 80 + 20 + 80 = 180 in an inner width of 280, which puts the
    // first at 60, even though three columns are allowed.
    EXPECT_FLOAT_EQ(x[0].position, 10 + (280 - 180) * 0.5f) << "two cells are centred as a block";
    EXPECT_FLOAT_EQ(y[0].position, 400 - 80) << "and pushed to the bottom";
}

TEST(LayoutMathGrid, FillsColumnsFirstOnVerticalStartAxis) {
    GridSettings grid;
    grid.startAxis = LayoutMath::GridAxis::Vertical;
    grid.constraint = GridConstraint::FixedRowCount;
    grid.constraintCount = 2;
    std::vector<Slot> x(3), y(3);
    // The second cell goes below the first, and the third opens a new column because two rows are
    // full. Filling rows first would put the second cell at x 100 instead.
    LayoutMath::GridPlace(grid, 3, 1000, 1000, x, y);
    EXPECT_FLOAT_EQ(x[1].position, 0);
    EXPECT_FLOAT_EQ(y[1].position, 100);
    EXPECT_FLOAT_EQ(x[2].position, 100);
    EXPECT_FLOAT_EQ(y[2].position, 0);
}
