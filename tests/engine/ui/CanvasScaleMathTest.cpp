/*
 * Table tests for the arithmetic that turns a screen size and a design size into a canvas scale
 * factor. They need no canvas or frame: plain numbers go in and one factor, or one pair of sides,
 * comes out. Each case carries a reason that is printed when it fails.
 */
#include "engine/ui/CanvasScaleMath.h"

#include <gtest/gtest.h>

using CanvasScaleMath::ScreenMatchMode;

TEST(CanvasScaleMath, ScalesWithScreenSize) {
    struct Case {
        const char* why;
        float screenW, screenH, refW, refH;
        ScreenMatchMode mode;
        float match;
        float expected;
    };
    // The half-way case has a width ratio of 2160 / 1080 = 2 and a height ratio of 960 / 1920 =
    // 0.5. Their base-2 logarithms, 1 and -1, average to 0, and 2 to the power 0 is 1; a plain
    // average would give 1.25. Expand and shrink pick 0.5 and 2 from the same two ratios.
    const Case cases[] = {
        {"design size gives 1", 1080, 1920, 1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
        {"match width follows the width", 2160, 1920, 1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0,
         2.0f},
        {"match height follows the height", 2160, 1920, 1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 1,
         1.0f},
        {"half-way blends logarithmically", 2160, 960, 1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0.5f,
         1.0f},
        {"the portrait phone against a landscape design, matched on width", 1080, 2340, 1920, 1080,
         ScreenMatchMode::MatchWidthOrHeight, 0, 0.5625f},
        {"expand takes the smaller ratio", 2160, 960, 1080, 1920, ScreenMatchMode::Expand, 0, 0.5f},
        {"shrink takes the larger ratio", 2160, 960, 1080, 1920, ScreenMatchMode::Shrink, 0, 2.0f},
        {"a zero reference size falls back to 1", 1080, 1920, 0, 1920, ScreenMatchMode::Expand, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(
            CanvasScaleMath::ScaleWithScreenSize(c.screenW, c.screenH, c.refW, c.refH, c.mode, c.match),
            c.expected, 1e-5f);
    }
}

TEST(CanvasScaleMath, PhysicalSizeUsesPixelsPerUnitAndFallsBackWithoutDpi) {
    // An inch has 72 points, so 144 dots per inch make 2 pixels per point; the fallback of 96
    // plays no part.
    EXPECT_FLOAT_EQ(CanvasScaleMath::ConstantPhysicalSize(144, 96, CanvasScaleMath::PhysicalUnit::Points),
                    2.0f);
    // A density of 0 stands for unknown, so the fallback of 96 dots per inch is used and one inch
    // is 96 pixels.
    EXPECT_FLOAT_EQ(CanvasScaleMath::ConstantPhysicalSize(0, 96, CanvasScaleMath::PhysicalUnit::Inches),
                    96.0f);
}

TEST(CanvasScaleMath, TheReferenceTurnsWithTheScreen) {
    struct Case {
        const char* why;
        float screenW, screenH, refW, refH;
        float expectedW, expectedH;
    };
    // The sides swap only if one shape is wider than high and the other higher than wide: 1920 x
    // 1080 on a 1080 x 2340 screen becomes 1080 x 1920. A square has neither orientation, so it
    // never causes a swap.
    const Case cases[] = {
        {"an upright design on a landscape screen", 2340, 1080, 1080, 2340, 2340, 1080},
        {"a landscape design on an upright screen", 1080, 2340, 1920, 1080, 1080, 1920},
        {"same orientation stays", 1080, 2340, 1080, 1920, 1080, 1920},
        {"a square screen turns nothing", 1000, 1000, 1080, 2340, 1080, 2340},
        {"a square design turns nothing", 2340, 1080, 800, 800, 800, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CanvasScaleMath::Sides sides =
            CanvasScaleMath::TurnedToScreen(c.screenW, c.screenH, c.refW, c.refH);
        // Exact comparison fits here, since the sides are expected to be swapped or kept, not
        // scaled.
        EXPECT_EQ(sides.width, c.expectedW);
        EXPECT_EQ(sides.height, c.expectedH);
    }
}
