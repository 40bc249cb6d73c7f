/*
 * Checks how a date format is split into tokens and how numbers are padded or cut for its fields.
 * Tokens turns the visitor's calls into one string, so a table can compare a whole split at once;
 * the visitor's return value decides whether the walk goes on.
 */
#include "engine/core/CustomDateFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each token as text: a literal as itself, a field as "[c*run]", a dangling escape as "<\>".
std::string Tokens(std::string_view format) {
    std::string out;
    CustomDateFormat::ForEachToken(format, [&](const CustomDateFormat::Token& token) {
        switch (token.kind) {
            case CustomDateFormat::TokenKind::Literal:
                out += token.c;
                break;
            case CustomDateFormat::TokenKind::Field:
                out += "[" + std::string(token.run, token.c) + "]";
                break;
            case CustomDateFormat::TokenKind::DanglingEscape:
                out += "<\\>";
                break;
        }
        // Returning false here would end the walk after the first token.
        return true;
    });
    return out;
}

TEST(CustomDateFormat, SplitsFormatsIntoLiteralsAndFieldRuns) {
    struct Case {
        const char* format;
        const char* tokens;
        const char* why;
    };
    // Unquoted separators such as '-' arrive as fields too; quoting or escaping is what makes a
    // character a literal.
    const Case cases[] = {
        {"yyyy-MM-dd", "[yyyy][-][MM][-][dd]", "runs of equal characters"},
        {"'day' d", "day[ ][d]", "quoted text is literal, quotes are dropped"},
        {"\"at\"HH", "at[HH]", "double quotes quote too"},
        {"hh\\:mm", "[hh]:[mm]", "an escaped character is literal"},
        {"ss\\", "[ss]<\\>", "a trailing escape has nothing after it"},
        {"m'open", "[m]open", "an unclosed quote runs to the end"},
        {"", "", "an empty format has no tokens"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Tokens(c.format), c.tokens);
    }
}

TEST(CustomDateFormat, StopsWhenTheVisitorSaysSo) {
    int seen = 0;
    // The format has five tokens. The visitor returns true for HH and false for the first colon,
    // so the count stops at 2.
    const bool completed = CustomDateFormat::ForEachToken(
        "HH:mm:ss", [&](const CustomDateFormat::Token&) { return ++seen < 2; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(seen, 2);
}

TEST(CustomDateFormat, PadsWithTheSignFirstAndCutsFractions) {
    // The width counts digits without the sign, so -7 at width 3 takes four characters.
    EXPECT_EQ(CustomDateFormat::Padded(7, 3), "007");
    EXPECT_EQ(CustomDateFormat::Padded(-7, 3), "-007");
    // The first argument is a seven-digit fraction of a second: 1200000 cut to four digits is
    // 1200, and trimming its trailing zeros leaves 12.
    EXPECT_EQ(CustomDateFormat::FractionDigits(1230000, 3, false), "123");
    EXPECT_EQ(CustomDateFormat::FractionDigits(1200000, 4, true), "12");
    EXPECT_EQ(CustomDateFormat::FractionDigits(5, 9, false), "0000005") << "never more than seven digits";
}

}  // namespace
