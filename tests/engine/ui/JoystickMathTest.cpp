/*
 * Checks the joystick arithmetic on plain numbers, without objects or frames. Value turns a
 * pointer position into a stick value no longer than 1, and FollowShift tells how far the
 * background has to move after a pointer that has left it.
 */
#include "engine/ui/JoystickMath.h"

#include <gtest/gtest.h>

using JoystickMath::AxisOptions;

TEST(JoystickMath, ValueAtDeadZoneInsideAndBeyondTheRim) {
    // Background of radius 100 canvas units at a canvas scale of 2: 200 screen pixels per radius.
    const Vector2 centre{500, 500};
    const Vector2 radius{100, 100};
    struct Case {
        const char* why;
        Vector2 pointer;
        AxisOptions axes;
        float deadZone;
        Vector2 expected;
    };
    // Offsets are divided by 200. The pointer at 542 gives 42 / 200 = 0.21, returned without
    // rescaling past the dead zone. (1100, 1300) gives (3, 4), length 5, cut to (0.6, 0.8). In the
    // last case 20 / 200 = 0.1 stays below 0.2 once the vertical 2 is dropped.
    const Case cases[] = {
        {"at the centre", {500, 500}, AxisOptions::Both, 0.0f, {0, 0}},
        {"exactly at the dead zone reads zero", {540, 500}, AxisOptions::Both, 0.2f, {0, 0}},
        {"just beyond the dead zone reads the raw offset", {542, 500}, AxisOptions::Both, 0.2f, {0.21f, 0}},
        {"half-way right and up", {600, 600}, AxisOptions::Both, 0.0f, {0.5f, 0.5f}},
        {"on the rim", {500, 300}, AxisOptions::Both, 0.0f, {0, -1}},
        {"beyond the rim is cut to length 1", {1100, 1300}, AxisOptions::Both, 0.0f, {0.6f, 0.8f}},
        {"horizontal only ignores vertical travel", {600, 900}, AxisOptions::Horizontal, 0.0f, {0.5f, 0}},
        {"vertical only", {100, 400}, AxisOptions::Vertical, 0.0f, {0, -0.5f}},
        {"dead zone is measured after the unused axis is dropped",
         {520, 900},
         AxisOptions::Horizontal,
         0.2f,
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Vector2 value = JoystickMath::Value(c.pointer, centre, radius, 2.0f, c.axes, c.deadZone);
        EXPECT_NEAR(value.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(value.y, c.expected.y, 1e-5f);
    }
}

TEST(JoystickMath, DynamicBackgroundFollowsOnlyBeyondTheThreshold) {
    // The radii differ so that a mixed-up axis shows: the vertical shift below would be 200
    // instead of 100.
    const Vector2 radius{100, 50};
    EXPECT_EQ(JoystickMath::FollowShift({0.5f, 0}, radius, 1.0f), Vector2::zero);
    const Vector2 shift = JoystickMath::FollowShift({0, 3}, radius, 1.0f);
    EXPECT_NEAR(shift.x, 0, 1e-5f);
    EXPECT_NEAR(shift.y, 100, 1e-5f) << "two radii beyond the threshold, 50 units each";
}
