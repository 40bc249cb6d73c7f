/*
 * Checks the scalar maths helpers against small tables of worked values and single edge cases. The
 * table tests loop over their rows and put the inputs in a scoped trace, so a failure names its
 * row. Integer results and repeated noise samples are compared exactly, while wrapped and
 * interpolated values mostly get a tolerance for float rounding. SmoothDamp is the one helper here
 * that carries state between calls, through the velocity its caller passes in.
 */
#include "engine/core/Mathf.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Mathf, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        int expected;
    };
    // Halves go to the even side: 0.5 gives 0 while 1.5 gives 2, and 2.5 also gives 2. The last
    // three rows are not halves and go to the nearest integer.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2}, {3.5f, 4}, {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.expected);
        // A result of negative zero for -0.5 would pass too, since it compares equal to 0.
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.expected));
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3e9f), 2147483647) << "saturates instead of wrapping";
    // Casting an infinity, a NaN or an out-of-range float to int is undefined in C++, so these
    // inputs need handling before the cast. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int literal.
    EXPECT_EQ(Mathf::FloorToInt(-Mathf::Infinity), -2147483647 - 1);
    EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, RepeatAndPingPongWrapIntoTheirRange) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat adds or removes whole lengths: -1 with length 3 becomes 2, and 3 itself becomes 0.
    // PingPong has a period of twice the length: 4 is one past the turn at 3 and comes back to 2,
    // and 370 with length 360 gives 720 - 370 = 350.
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f},  {1.0f, 3.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 0.0f, 3.0f},
        {4.0f, 3.0f, 1.0f, 2.0f},  {7.0f, 3.0f, 1.0f, 1.0f}, {-1.0f, 3.0f, 2.0f, 1.0f},
        {-4.0f, 3.0f, 2.0f, 2.0f}, {5.5f, 2.0f, 1.5f, 1.5f}, {370.0f, 360.0f, 10.0f, 350.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
}

TEST(Mathf, DeltaAngleTakesTheShortWayRound) {
    struct Case {
        float current, target, expected;
    };
    // The difference is wrapped and then brought to the shorter side: 0 to 270 is -90. An exact
    // half turn stays +180, also when it starts out as 540.
    const Case cases[] = {{0, 90, 90},   {0, 270, -90}, {350, 10, 20},  {10, 350, -20},
                          {0, 180, 180}, {0, 540, 180}, {-720, 45, 45}, {90, 90, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f);
    }
}

TEST(Mathf, MoveTowardsAngleStopsOnTheTargetAcrossTheWrap) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // The step follows the signed short difference: 10 to 350 is -20, so a step of 5 gives 5. When
    // the target is within reach the result is the target as passed in, 10 and not 370.
    const Case cases[] = {
        {350, 10, 5, 355},  // crosses 360 the short way
        {350, 10, 30, 10},  // within reach: lands exactly on the target
        {10, 350, 5, 5},    // the other way
        {0, 90, 100, 90},  {0, 90, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        EXPECT_NEAR(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f);
    }
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The limit is a distance without sign: it works downwards as well, and 30 is cut to the 10
    // that remain.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 30.0f), -10.0f);
}

TEST(Mathf, InterpolationClampsUnlessUnclamped) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    // 2 + (4 - 2) * 1.5 = 5, where the clamped form treats 1.5 as 1 and stops at 4.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 10.0f), 1.0f);
    // Equal ends leave no span to divide by; the answer is 0 and not a NaN.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    // The short way from 350 to 10 is +20, half of it is 10, and the sum stays 360 without being
    // wrapped to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershooting) {
    float velocity = 0.0f;
    float value = 0.0f;
    float previous = value;
    for (int i = 0; i < 200; ++i) {
        // The velocity is updated by each call and must be handed back to the next. 200 steps of
        // 0.02 make 4 seconds, over thirteen smoothing times, which is enough to settle within
        // 0.001.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
        ASSERT_LE(value, 10.0f) << "step " << i;
        ASSERT_GE(value, previous) << "step " << i;
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    // A speed limit caps the first step.
    velocity = 0.0f;
    // A speed of 5 for 0.1 seconds allows a move of 0.5. The velocity was reset first, since the
    // loop above left its own value in it.
    const float limited = Mathf::SmoothDamp(0.0f, 1000.0f, velocity, 1.0f, 5.0f, 0.1f);
    EXPECT_LE(limited, 0.5f + 1e-4f);
    // No time passing moves nothing.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 3.0f);
}

TEST(Mathf, ApproximatelyAndSign) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // Zero counts as positive.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
}

TEST(Mathf, PerlinNoiseIsSmoothRepeatableAndInRange) {
    for (int i = 0; i < 200; ++i) {
        const float x = i * 0.37f - 30.0f;
        const float y = i * 0.11f + 5.0f;
        const float n = Mathf::PerlinNoise(x, y);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        EXPECT_EQ(n, Mathf::PerlinNoise(x, y));
        // A shift of 0.001 may change the value by 0.01 at most; a jump at a cell border would
        // show up here.
        EXPECT_NEAR(n, Mathf::PerlinNoise(x + 1e-3f, y), 0.01f) << "not continuous at " << x << "," << y;
    }
    // Integer lattice points are the zero crossings of the raw noise.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);
    // Both points have the same fractional part, so the noise has to depend on the cell as well.
    EXPECT_NE(Mathf::PerlinNoise(0.3f, 0.7f), Mathf::PerlinNoise(10.3f, 0.7f));
    // Coordinates far outside the int range must still give a repeatable number; a NaN would fail,
    // as it never equals itself.
    EXPECT_EQ(Mathf::PerlinNoise(1e30f, -1e30f), Mathf::PerlinNoise(1e30f, -1e30f));
}

}  // namespace
