/*
 * Checks the text measuring helpers on plain strings and numbers, without an engine or a canvas.
 * Tag stripping, measuring with wrapping and the search for a fitting font size are tested apart
 * from each other.
 */
#include "engine/ui/TextMetrics.h"

#include <gtest/gtest.h>

TEST(TextMetrics, StripsOnlyKnownRichTextTags) {
    EXPECT_EQ(TextMetrics::StripRichText("<b>12500</b> $"), "12500 $");
    EXPECT_EQ(TextMetrics::StripRichText("<color=#FF0000>red</color> <size=20>big</size>"), "red big");
    // The letter b is a known tag name, but the spaces inside the brackets keep this from counting
    // as a tag.
    EXPECT_EQ(TextMetrics::StripRichText("a < b > c"), "a < b > c") << "a comparison is not a tag";
    EXPECT_EQ(TextMetrics::StripRichText("unclosed <b"), "unclosed <b");
}

TEST(TextMetrics, MeasuresLinesAndWraps) {
    // A wrap width of 0 means no wrapping. With 75, "aaa bbb" takes 70 and fits while the third
    // word goes to a second line, hence 70 x 48. With 30, "abcdefgh" splits into abc, def and gh,
    // three lines of 24. The accented word has five bytes but three characters, hence 30.
    struct Case {
        const char* why;
        const char* text;
        float wrapWidth;
        float width, height;
    };
    // Font size 20: 10 per character, 24 per line.
    const Case cases[] = {
        {"one line", "hello", 0, 50, 24},
        {"newlines break; the widest line counts", "hi\nthere", 0, 50, 48},
        {"wrap at the space that keeps lines inside 60", "aaa bbb ccc", 75, 70, 48},
        {"a word longer than a line is split", "abcdefgh", 30, 30, 72},
        {"characters, not bytes, advance", "\xc3\xa9t\xc3\xa9", 0, 30, 24},
        {"empty text has no size", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TextMetrics::Size size = TextMetrics::Measure(c.text, 20, 1.0f, c.wrapWidth);
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
    }
}

TEST(TextMetrics, BestFitPicksTheLargestSizeThatFits) {
    // 600 x 100 bar with margins 12: 576 x 76, sizes 12..32 as the snackbar asks.
    EXPECT_EQ(TextMetrics::BestFitSize("Short", 12, 32, 576, 76, 1.0f, true), 32)
        << "short text takes the max";
    // Even at size 12 a character is 6 wide, so 96 fit in 576 and 1000 need 11 lines of 14.4,
    // about 158 against a height of 76.
    const std::string longText(1000, 'x');
    EXPECT_EQ(TextMetrics::BestFitSize(longText, 12, 32, 576, 76, 1.0f, true), 12) << "nothing fits: the min";
    // 40 characters on one line are 20 x size wide: 560 at 28 fits 576, 580 at 29 does not.
    const int size = TextMetrics::BestFitSize(std::string(40, 'y'), 12, 32, 576, 76, 1.0f, false);
    EXPECT_EQ(size, 28) << "without wrapping the width decides";
}
