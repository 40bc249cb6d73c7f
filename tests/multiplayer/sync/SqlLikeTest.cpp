#include "multiplayer/sync/SqlLike.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace Orvex::MP;

namespace {

struct Case {
    const char* pattern;
    const char* text;
    bool matches;
};

void ExpectCases(std::initializer_list<Case> cases) {
    SqlLike matcher;
    for (const Case& c : cases) {
        EXPECT_EQ(matcher.Match(c.pattern, c.text), c.matches)
            << "pattern \"" << c.pattern << "\" against \"" << c.text << "\"";
    }
}

TEST(SqlLikeTest, WildcardsSetsAndCase) {
    ExpectCases({
        {"tr%", "Truck", true},
        {"tr%", "TRAILER", true},
        {"%wheel%", "FrontWheelLeft", true},
        {"Wheel_?", "Wheel_1", true},
        {"Wheel_?", "Wheel_12", false},
        {"[A-C]%", "bus", true},
        {"[A-C]%", "Truck", false},
        {"[^A-C]%", "Truck", true},
        {"[^A-C]%", "Bus", false},
        {"[abc]x", "Bx", true},
        {"[C-A]%", "b", false},  // a reversed range holds nothing
        {"Truck/%", "Truck/Body/Wheel", true},
        {"Truck/%", "Truck", false},
    });
}

TEST(SqlLikeTest, EmptyTextsAndPercentRuns) {
    ExpectCases({
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"%", "", true},
        {"%%", "", true},
        {"%", "anything", true},
        {"%%", "anything", true},
    });
}

TEST(SqlLikeTest, QuirksOfTheSinglePass) {
    ExpectCases({
        // After a failure the pattern returns to its last "%" and goes on with the next character;
        // the failing one is not tried again.
        {"%ab", "aab", false},
        {"%el", "wheel", false},
        {"%ab", "xab", true},
        // Once the pattern is used up, each further character is compared with its last one.
        {"ab", "abb", true},
        {"ab", "abbb", true},
        {"ab", "abc", false},
        // A "?" right after "%" is first compared as its literal character, so it cannot take the
        // only character left.
        {"%?", "a?", true},
        {"%?", "a", false},
    });
}

TEST(SqlLikeTest, MalformedSetsMatchNothingAndTheNextMatchWorks) {
    SqlLike matcher;
    for (const char* pattern : {"[", "a[", "[^", "[a", "[^a", "[a-", "[a-b"}) {
        EXPECT_FALSE(matcher.Match(pattern, "aaaa")) << pattern;
        EXPECT_TRUE(matcher.Match("a%", "aaaa")) << "after " << pattern;
    }
    // A list running to the end of the pattern is read whole.
    EXPECT_TRUE(matcher.Match("[ab", "b"));
}

TEST(SqlLikeTest, TextIsReadByCodePointWithInvariantCase) {
    ExpectCases({
        {"?", "\u00e9", true},  // one two-byte letter is one character
        {"??", "\u00e9", false},
        {"\u00c9t\u00e9", "\u00e9T\u00c9", true},  // upper case beyond ASCII
        {"[\u00e0-\u00ff]", "\u00c9", true},       // the range is upper-cased too: U+00C0..U+0178
        {"\u0434%", "\u0414\u043e\u043c", true},   // Cyrillic
        {"i", "\u0130", false},                    // dotted capital I is not the upper case of "i" everywhere
        {"?", "\xff", true},                       // an invalid byte is one replacement character
    });
}

// The golden pairs come from sql_like_model.py, a plain model of the matcher written outside C++.
TEST(SqlLikeTest, AgreesWithTheModelOnRandomPairs) {
    std::ifstream file(std::string(TRUCKGAME_SOURCE_DIR) + "/tests/multiplayer/sync/sql_like_golden.txt");
    ASSERT_TRUE(file.good()) << "sql_like_golden.txt is missing";
    SqlLike matcher;
    std::string line;
    int pairs = 0;
    while (std::getline(file, line)) {
        const auto tab1 = line.find('\t');
        const auto tab2 = line.rfind('\t');
        ASSERT_NE(tab1, tab2) << line;
        const std::string pattern = line.substr(0, tab1);
        const std::string text = line.substr(tab1 + 1, tab2 - tab1 - 1);
        EXPECT_EQ(matcher.Match(pattern, text), line.substr(tab2 + 1) == "1")
            << "pattern \"" << pattern << "\" against \"" << text << "\"";
        ++pairs;
    }
    EXPECT_EQ(pairs, 2000);
}

}  // namespace
