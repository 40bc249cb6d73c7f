/*
 * Checks two pieces of vehicle arithmetic and storage. The data bus holds integers per channel and
 * id, with fractions converted to ten-thousandths, and refuses indices outside its table with a
 * logged error. The biased ratio bends a 0 to 1 input while keeping both ends fixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/vehicle/BiasedRatio.h"
#include "engine/vehicle/DataBus.h"
#include "tests/support/LogRecorder.h"

using namespace VehiclePhysics;

TEST(DataBus, FractionsAreScaledByTenThousandAndTruncatedTowardZero) {
    struct Case {
        float value;
        int expected;
    };
    // Truncation, not rounding: 0.12345 becomes 1234.5 and then 1234, and -0.99999 becomes -9999,
    // where rounding down would give -10000. NaN maps to 0 and huge values stop at the int limits.
    const Case cases[] = {
        {0.99999f, 9999},
        {1.0f, 10000},
        {0.01f, 100},
        {0.00009f, 0},
        {-0.5f, -5000},
        {-0.99999f, -9999},
        {0.12345f, 1234},
        {std::nanf(""), 0},
        {1.0e30f, std::numeric_limits<int>::max()},
        {-1.0e30f, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DataBus::ToBus(c.value), c.expected);
    }
}

TEST(DataBus, ValuesReadBackPerChannelAndIdOutsideTheTableIsRefusedOnce) {
    DataBus bus;
    EXPECT_TRUE(bus.Set(Bus::InputChannel, Bus::Input::Retarder, 3));
    EXPECT_TRUE(bus.Set(Bus::VehicleStateChannel, Bus::VehicleState::AidedSteer, -10000));
    EXPECT_EQ(bus.Get(Bus::InputChannel, Bus::Input::Retarder), 3);
    EXPECT_EQ(bus.Get(Bus::VehicleStateChannel, Bus::Input::Retarder), 0) << "channels are separate";
    EXPECT_EQ(bus.Get(Bus::VehicleStateChannel, Bus::VehicleState::AidedSteer), -10000);

    // The two counts are one past the last valid index, so each pair breaks just one bound.
    const int outside[][2] = {{-1, 0}, {Bus::ChannelCount, 0}, {0, -1}, {0, Bus::ValueCount}};
    for (const auto& [channel, id] : outside) {
        // A fresh recorder per pair keeps the errors of earlier pairs out of the count.
        LogRecorder log;
        EXPECT_FALSE(bus.Set(channel, id, 7));
        EXPECT_EQ(bus.Get(channel, id), 0);
        EXPECT_EQ(log.errors.size(), 2u) << "one error for the write, one for the read";
    }
}

TEST(BiasedRatio, HalfIsTheStraightLineAndOtherBiasesBendWithinTheUnitSquare) {
    // Steps of 0.125 are exact in binary, so the loop does reach 1.
    for (float x = 0.0f; x <= 1.0f; x += 0.125f) EXPECT_FLOAT_EQ(BiasedRatio(x, 0.5f), x);
    for (const float bias : {0.1f, 0.8f, 0.99f}) {
        SCOPED_TRACE(bias);
        EXPECT_EQ(BiasedRatio(0.0f, bias), 0.0f);
        EXPECT_EQ(BiasedRatio(1.0f, bias), 1.0f);
        float previous = 0.0f;
        for (float x = 0.05f; x < 1.0f; x += 0.05f) {
            const float y = BiasedRatio(x, bias);
            EXPECT_GT(y, previous) << "rises everywhere";
            // Compares two truths: at 0.8 the curve must lie above the line, at 0.1 it must not.
            EXPECT_EQ(y > x, bias > 0.5f) << "a high bias rises early, a low one late";
            previous = y;
        }
    }
    EXPECT_EQ(BiasedRatio(std::nanf(""), 0.7f), 0.0f);
    EXPECT_EQ(BiasedRatio(2.0f, 0.7f), 1.0f);
}
