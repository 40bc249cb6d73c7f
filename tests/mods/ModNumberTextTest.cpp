/*
 * Checks how single-precision numbers turn into text and back. The writer gives the shortest text
 * with a decimal point that still restores the same float. The reader also takes a decimal comma,
 * but refuses text that is not exactly one number in range.
 */
#include "mods/ModNumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Orvex {
namespace {

TEST(ModNumberText, WritesTheShortestInvariantText) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1500.0f, "1500"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {0.6f, "0.6"},
        {0.0f, "0"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModNumberText::FormatSingle(c.value), c.text);
    }
    EXPECT_EQ(ModNumberText::FormatSingle(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(ModNumberText, ReadsBothDecimalMarks) {
    struct Case {
        const char* text;
        float value;
        const char* why;
    };
    // A comma is read as the decimal mark and not as a thousands separator, so 1,5 means 1.5.
    const Case cases[] = {
        {"1.5", 1.5f, "invariant point"},
        {"1,5", 1.5f, "decimal comma of another culture"},
        {" -0,25 ", -0.25f, "sign, comma and surrounding space"},
        {"+3", 3.0f, "explicit plus sign"},
        {"1e3", 1000.0f, "exponent"},
        {"1,5E-1", 0.15f, "comma with exponent"},
        {"Infinity", std::numeric_limits<float>::infinity(), "the writer's infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto value = ModNumberText::ParseSingle(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_FLOAT_EQ(*value, c.value);
    }
    // NaN is unequal to itself, so it can't go through the comparison in the loop above.
    const auto nan = ModNumberText::ParseSingle("NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(ModNumberText, RefusesTextThatIsNotOneNumber) {
    // 1,234.5 has both marks and is refused rather than guessed at. The special names compare
    // exactly, so nan fails where NaN reads. 1e99 exceeds the largest float, about 3.4e38, and is
    // refused instead of becoming infinity.
    const char* cases[] = {"",      "   ", "abc", "1,234.5", "1,2,3", "1.2.3",
                           "12abc", "inf", "nan", "0x10",    "1e99"};
    for (const char* text : cases) {
        EXPECT_FALSE(ModNumberText::ParseSingle(text).has_value()) << "'" << text << "' read as a number";
    }
}

TEST(ModNumberText, EveryFloatSurvivesTextAndBack) {
    // Includes the edges of the type: the largest float, the smallest normal one, and 1e-45f,
    // which rounds to the smallest subnormal. The comparison below is exact, with no tolerance.
    const float values[] = {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, -123456.789f};
    for (const float value : values) {
        const auto back = ModNumberText::ParseSingle(ModNumberText::FormatSingle(value));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, value) << ModNumberText::FormatSingle(value);
        EXPECT_EQ(static_cast<float>(ModNumberText::ShortestDouble(value)), value);
    }
}

}  // namespace
}  // namespace Orvex
