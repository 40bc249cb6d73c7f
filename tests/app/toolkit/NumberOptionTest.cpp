/*
 * Checks how option texts become whole numbers, real numbers, ports and three-part vectors, and
 * which texts are refused. The tests are tables of texts at and just past the edges of a range,
 * plus texts that are no number. Each parser takes the option's name first, which the whole-number
 * test expects to find again in the error.
 */
#include "app/toolkit/NumberOption.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(NumberOption, WholeNumbersMustBeWholeAndInRange) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // Spaces around a number are accepted. "1e1" would be 10 and in range but is refused for its
    // form, and the last text is too large for 64 bits.
    const Case cases[] = {
        {"0", true, 0},
        {"10", true, 10},
        {" 7 ", true, 7},
        {"11", false, 0},
        {"-1", false, 0},
        {"1.5", false, 0},
        {"1e1", false, 0},
        {"", false, 0},
        {"ten", false, 0},
        {"5x", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = NumberOption::Whole("--n", c.text, 0, 10);
        // Stops the test on a mismatch, because the lines below read the value or the error
        // according to c.ok.
        ASSERT_EQ(parsed.Ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed.Value(), c.value);
        } else {
            EXPECT_EQ(parsed.Error(), std::string("--n takes a number from 0 to 10, not \"") + c.text + "\"");
        }
    }
}

TEST(NumberOption, RealNumbersMustBeFiniteAndInRange) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Both ends of the range belong to it, so 60 passes and 60.001 does not. "1e400" is beyond the
    // largest double, about 1.8e308.
    const Case cases[] = {{"0", true},      {"2.5", true},  {"60", true},   {"60.001", false},
                          {"-0.5", false},  {"nan", false}, {"inf", false}, {"-inf", false},
                          {"1e400", false}, {"", false},    {"3s", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberOption::Real("--seconds", c.text, 0.0, 60.0).Ok(), c.ok);
    }
    // Even an unbounded range refuses what is not a number.
    const double huge = std::numeric_limits<double>::max();
    // Comparisons with NaN are false, so a check that merely asks "below the minimum or above the
    // maximum?" would let it through.
    EXPECT_FALSE(NumberOption::Real("--x", "nan", -huge, huge).Ok());
}

TEST(NumberOption, PortsAreOneTo65535) {
    // The fallback 0 is no valid port, so a refused text cannot look like a match.
    EXPECT_EQ(NumberOption::Port("PORT", "1").ValueOr(0), 1);
    EXPECT_EQ(NumberOption::Port("PORT", "65535").ValueOr(0), 65535);
    for (const char* text : {"0", "65536", "99999", "-80", "http"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(NumberOption::Port("PORT", text).Ok());
    }
}

TEST(NumberOption, VectorsAreThreeFiniteNumbers) {
    const auto v = NumberOption::Vector("--shift", "-1000,0.5,3");
    ASSERT_TRUE(v.Ok()) << v.Error();
    EXPECT_FLOAT_EQ(v.Value().x, -1000.0f);
    EXPECT_FLOAT_EQ(v.Value().y, 0.5f);
    EXPECT_FLOAT_EQ(v.Value().z, 3.0f);
    // "1e39" is finite as a double but over the largest float, about 3.4e38, so the limit that
    // counts is the one of the float components.
    for (const char* text : {"1,2", "1,2,3,4", "1,,3", "1,nan,3", "inf,0,0", "1e39,0,0", "a,b,c", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(NumberOption::Vector("--shift", text).Ok());
    }
}

}  // namespace
