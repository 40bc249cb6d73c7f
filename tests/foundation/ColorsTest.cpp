/*
 * Checks the conversion between colours and their hex texts, in both directions, together with the
 * cache that both directions share. A text that has been read is remembered with its colour, so
 * writing that colour gives back the text as it was read, while other colours are written in a
 * standard form. The cache outlasts a single test, so which texts and colours a test uses matters
 * to the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Colors.h"
#include "tests/support/LogRecorder.h"

namespace {

using Orvex::Colors;

// The tolerance is far below one 8-bit step, 1 / 255 or about 0.0039, so a component that is off
// by one step fails.
void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

TEST(ColorsTest, ParsesEveryTextForm) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Short forms double each digit: the final a in #f00a becomes AA, which is 170. Without alpha
    // digits the alpha is 1.
    const Case cases[] = {
        {"#000", {0, 0, 0, 1}},
        {"#FFF", {1, 1, 1, 1}},
        {"#f00a", {1, 0, 0, 170 / 255.0f}},
        {"#FF000080", {1, 0, 0, 128 / 255.0f}},
        {"#00ff00", {0, 1, 0, 1}},
        {"#3C3c3C", {60 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectColor(Colors::GetColorFromPool(c.text), c.expected);
    }
}

TEST(ColorsTest, TextsThatAreNotColoursReadAsWhiteOnceLogged) {
    // These cover a missing #, wrong digit counts, digits that are not hex and an empty text. Each
    // must be new to the cache, since an earlier read elsewhere would already have logged its
    // error.
    for (const char* bad : {"red", "#12", "#12345", "#GGGGGG", "", "#1234567890"}) {
        SCOPED_TRACE(bad);
        LogRecorder log;
        ExpectColor(Colors::GetColorFromPool(bad), Color::white);
        Colors::GetColorFromPool(bad);
        EXPECT_EQ(log.errors.size(), 1u) << "cached after the first failure";
    }
}

TEST(ColorsTest, WritesEightUpperCaseDigitsUnlessCached) {
    // 0.2353 * 255 is about 60.0, hex 3C. The value is not exactly 60 / 255, so this colour does
    // not share the entry of CoralRed, which keeps its lower-case text.
    EXPECT_EQ(Colors::GetHexFromColor(Color(1.0f, 0.2353f, 0.2353f, 1.0f)), "#FF3C3CFF");
    EXPECT_EQ(Colors::GetHexFromColor(Color(1.0f, 0.2353f, 0.2353f, 1.0f)), "#FF3C3CFF")
        << "again, from the cache";
    EXPECT_EQ(Colors::GetHexFromColor(Colors::CoralRed().color), "#ff3c3c")
        << "read texts are written back as read";
    EXPECT_EQ(Colors::GetHexFromColor(Colors::GetColorFromPool("#0A0B0C")), "#0A0B0C");
    EXPECT_EQ(Colors::GetHexFromColor(Color(2.0f, -1.0f, 0.5f, 0.25f)), "#FF008040")
        << "clamped; 127.5 rounds to the even 128";
    EXPECT_EQ(Colors::GetHexFromColor(Color32(18, 52, 86, 120)), "#12345678");
    EXPECT_EQ(Colors::GetHexFromColor(Color(NAN, 0, 0, 1)), "#000000FF") << "a non-finite component writes 0";

    const Colors::OrvexColor cyan = Colors::LightCyan();
    EXPECT_EQ(static_cast<const std::string&>(cyan), "#B2EBF2");
    ExpectColor(cyan, Color(178 / 255.0f, 235 / 255.0f, 242 / 255.0f, 1));
}

}  // namespace
