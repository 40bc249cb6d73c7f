/*
 * Checks number and text conversion whose output is the same in any locale, covering shortest
 * round-trip text, .NET-style format patterns, composite formats and strict parsing. Tables pair
 * an input with its exact text, because separators, exponent form and rounding are all part of the
 * contract. Bad input does not throw: a malformed format item stays in the output and is logged,
 * and an unreadable number gives an empty optional.
 */
#include "engine/core/Invariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Vector3.h"

namespace {

TEST(Invariant, WritesTheShortestRoundTripNumberText) {
    struct Case {
        float value;
        const char* expected;
    };
    // Shortest means the fewest digits that read back as the same float, so a third needs eight.
    // Small values switch to an exponent between 0.0001 and 1E-05. Negative zero loses its sign in
    // the text, and the round trip still passes because -0 equals 0.
    const Case floats[] = {
        {1500.0f, "1500"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {1e-5f, "1E-05"},
        {0.0001f, "0.0001"},
        {1e15f, "1E+15"},
        {123456.79f, "123456.79"},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Invariant::ToString(c.value), c.expected);
        EXPECT_EQ(Invariant::ParseFloat(Invariant::ToString(c.value)), c.value) << "round trip";
    }
    EXPECT_EQ(Invariant::ToString(0.1), "0.1");
    // The sum is a different double from 0.3, and it takes 17 digits to tell them apart.
    EXPECT_EQ(Invariant::ToString(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(Invariant::ToString(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(Invariant::ToString(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(Invariant::ToString(std::int64_t{-9000000000}), "-9000000000");
    EXPECT_EQ(Invariant::ToString(true), "True");
}

TEST(Invariant, FormatsNumbersByStandardAndCustomPatterns) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // Halves round away from zero, so 2.5 gives 3 and -999.5 gives -1,000. Rounding works on the
    // decimal digits, so 2.675 gives 2.68 although the stored double lies slightly below it. A
    // result that rounds to zero drops its minus sign. A trailing comma divides by 1000, turning
    // 1234567 into 1,235, and % multiplies by 100. Semicolons separate the patterns for positive,
    // negative and zero values.
    const Case cases[] = {
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:N2}", 1234.5, "1,234.50"},
        {"{0:N0}", -999.5, "-1,000"},
        {"{0:0.00}", 3.14159, "3.14"},
        {"{0:0.00}", 2.5, "2.50"},
        {"{0:0.00}", -0.001, "0.00"},
        {"{0:0.00}", 2.675, "2.68"},
        {"{0:0.##}", 2.5, "2.5"},
        {"{0:0.##}", 2.0, "2"},
        {"{0:#,##0}", 9876543.21, "9,876,543"},
        {"{0:#}", 0, ""},
        {"{0:00}", 5, "05"},
        {"{0:000.0}", 1.25, "001.3"},
        {"{0:0%}", 0.256, "26%"},
        {"{0:F2}", 1.005, "1.01"},
        {"{0:F0}", 2.5, "3"},
        {"{0:F1}", -0.04, "0.0"},
        {"{0:F3}", 7, "7.000"},
        {"{0:P1}", 0.1234, "12.3 %"},
        {"{0:E2}", 12345, "1.23E+004"},
        {"{0:0.0;(0.0);zero}", -1.25, "(1.3)"},
        {"{0:0.0;(0.0);zero}", 0, "zero"},
        {"{0:#,##0,}", 1234567, "1,235"},
        {"{0:'$'0.00}", 5, "$5.00"},
        {"{0:.00}", 1.5, "1.50"},
        {"{0:(###) ###-####}", 5551234567, "(555) 123-4567"},
        {"{0:G3}", 1234.5, "1.23E+03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " of " << c.value);
        EXPECT_EQ(Invariant::Format(c.format, c.value), c.expected);
    }
}

TEST(Invariant, FormatsIntegersWithPaddingHexAndGroups) {
    EXPECT_EQ(Invariant::Format("{0:D2}", 5), "05");
    // The precision counts digits only; the sign comes on top.
    EXPECT_EQ(Invariant::Format("{0:D2}", -5), "-05");
    EXPECT_EQ(Invariant::Format("{0:D}", 123), "123");
    EXPECT_EQ(Invariant::Format("{0:X}", 255), "FF");
    // The letter's case sets the case of the hex digits, and the number sets the minimum width.
    EXPECT_EQ(Invariant::Format("{0:x4}", 255), "00ff");
    EXPECT_EQ(Invariant::Format("{0:X}", -1), "FFFFFFFF") << "two's complement of the int's width";
    EXPECT_EQ(Invariant::Format("{0:X2}", std::uint8_t{10}), "0A");
    // The magnitude of this value does not fit a signed 64-bit integer, so negating it before
    // writing the digits would overflow.
    EXPECT_EQ(Invariant::Format("{0:N0}", std::numeric_limits<std::int64_t>::min()),
              "-9,223,372,036,854,775,808");
    // The argument must stay unsigned on its way to the text; as a signed 64-bit value it would
    // read -1.
    EXPECT_EQ(Invariant::Format("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

TEST(Invariant, CompositeFormatTakesMixedArgumentsAlignmentAndEscapes) {
    EXPECT_EQ(Invariant::Format("{0} of {1:0.00}", 3, 4.5f), "3 of 4.50");
    // Items may repeat and come in any order, since the index selects the argument.
    EXPECT_EQ(Invariant::Format("{1}/{0}/{1}", "a", std::string("b")), "b/a/b");
    EXPECT_EQ(Invariant::Format("{{0}} is {0}", true), "{0} is True");
    EXPECT_EQ(Invariant::Format("0{0}", 5), "05");
    EXPECT_EQ(Invariant::Format("at {0}", Vector3{1, 2, 3}), "at (1.00, 2.00, 3.00)");
    // A positive width aligns to the right and a negative one to the left: 42 in five columns gets
    // three spaces in front.
    EXPECT_EQ(Invariant::Format("[{0,5}|{1,-4}]", 42, 'x'), "[   42|x   ]");
    EXPECT_EQ(Invariant::Format("{0}", static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(Invariant::Format("{0}", 1500.0f), "1500");
    // The float nearest 1.005 is slightly less than 1.005, yet its shortest text is 1.005, and
    // rounding that gives 1.01.
    EXPECT_EQ(Invariant::Format("{0:F2}", 1.005f), "1.01") << "a float rounds the digits it reads as";
    EXPECT_EQ(Invariant::Format("no items}"), "no items}");
}

TEST(Invariant, MalformedFormatsLogOnceAndKeepTheItem) {
    std::vector<std::string> errors;
    // Collects errors alone, so other log output cannot disturb the count.
    const int id = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Error) errors.push_back(text);
    });
    EXPECT_EQ(Invariant::Format("a {1} b", 7), "a {1} b");
    // The same format with another argument adds no error: what is remembered is the format, not
    // the call. Four calls therefore log three errors.
    EXPECT_EQ(Invariant::Format("a {1} b", 8), "a {1} b");
    EXPECT_EQ(Invariant::Format("open {0", 1), "open {0");
    EXPECT_EQ(Invariant::Format("{x}", 1), "{x}");
    // The listener holds a reference to the local vector, so it is removed before the ASSERT below
    // can leave the test.
    Debug::RemoveListener(id);
    ASSERT_EQ(errors.size(), 3u) << "one error per distinct bad format";
    EXPECT_NE(errors[0].find("[Invariant]"), std::string::npos);
}

TEST(Invariant, ParsesNumbersStrictlyAndWithoutThrowing) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Commas are accepted as thousands separators, so 1,234.5 reads while 1,5 does not. Too large
    // an exponent gives infinity rather than a failure, but the word inf is refused.
    const Case doubles[] = {
        {"1.5", 1.5},           {"  -2e3 ", -2000.0},  {"+7", 7.0},
        {"1,234.5", 1234.5},    {".5", 0.5},           {"1e999", std::numeric_limits<double>::infinity()},
        {"", std::nullopt},     {"1,5", std::nullopt}, {"abc", std::nullopt},
        {"1.5x", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt},
        {",1", std::nullopt},   {"1,", std::nullopt},
    };
    for (const auto& c : doubles) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Invariant::ParseDouble(c.text), c.expected);
    }
    EXPECT_EQ(Invariant::ParseInt(" 42 "), 42);
    EXPECT_EQ(Invariant::ParseInt("-0"), 0);
    // One more than the largest 32-bit int; it is refused, not wrapped or clamped.
    EXPECT_EQ(Invariant::ParseInt("2147483648"), std::nullopt) << "out of range";
    EXPECT_EQ(Invariant::ParseInt("4.0"), std::nullopt);
    EXPECT_EQ(Invariant::ParseInt("+-4"), std::nullopt);
    EXPECT_EQ(Invariant::ParseInt("+4"), 4);
    EXPECT_EQ(Invariant::ParseLong("9000000000"), 9000000000);
    EXPECT_EQ(Invariant::ParseBool("TRUE"), true);
    EXPECT_EQ(Invariant::ParseBool("no"), std::nullopt);
    // NaN compares unequal to itself, so EXPECT_EQ could not check this result.
    EXPECT_TRUE(std::isnan(*Invariant::ParseFloat("NaN")));
}

TEST(Invariant, StringHelpers) {
    EXPECT_EQ(Invariant::Trim("  a b \t\n"), "a b");
    EXPECT_EQ(Invariant::ToLower("AbC-1"), "abc-1");
    EXPECT_EQ(Invariant::Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    // Both matches are replaced, and the replacement may be longer than the text it replaces.
    EXPECT_EQ(Invariant::Replace("a.b.c", ".", "::"), "a::b::c");
    EXPECT_EQ(Invariant::Replace("abc", "", "x"), "abc");
}

}  // namespace
