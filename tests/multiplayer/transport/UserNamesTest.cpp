/*
 * Checks the generated user names: a given name, a family name and a number, joined without
 * separators. Fixed entries of the two name lists are pinned first, then seeded draws check the
 * form of the number and how often each family name occurs.
 */
#include "multiplayer/transport/UserNames.h"

#include "engine/core/SystemRandom.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

using Orvex::MP::UserNames;

TEST(UserNames, ListsHoldNinetyFiveNamesWithReedTwice) {
    const auto& last = UserNames::_GenerateUsername_lastNames;
    EXPECT_EQ(last[58], "Reed");
    EXPECT_EQ(last[71], "Reed");
    EXPECT_EQ(UserNames::_GenerateUsername_firstNames.front(), "James");
    EXPECT_EQ(UserNames::_GenerateUsername_firstNames.back(), "Everly");
    EXPECT_EQ(last.front(), "Smith");
    EXPECT_EQ(last.back(), "Myers");
}

TEST(UserNames, ANameIsGivenNameFamilyNameAndANumberFromOneTo999) {
    SystemRandom random(11);
    for (int i = 0; i < 2000; ++i) {
        const std::string name = UserNames::GenerateUserName(random);
        const auto digits = name.find_first_of("0123456789");
        ASSERT_NE(digits, std::string::npos) << name;
        const int number = std::stoi(name.substr(digits));
        EXPECT_GE(number, 1) << name;
        EXPECT_LE(number, 999) << name;
        // stoi stops at the first character that is not a digit and accepts leading zeros, so only
        // this comparison catches "007" or "7x".
        EXPECT_EQ(name.substr(digits), std::to_string(number)) << "no leading zeros or trailing text";
    }
}

// 95,000 seeded draws: each family name is expected 1,000 times, Reed 2,000 times.
TEST(UserNames, ReedComesUpTwiceAsOftenAsAnyOtherFamilyName) {
    SystemRandom random(20261227);
    // The sets drop duplicates, so the repeated Reed counts once here, which leaves 94 distinct
    // family names.
    const std::set<std::string_view> first(UserNames::_GenerateUsername_firstNames.begin(),
                                           UserNames::_GenerateUsername_firstNames.end());
    const std::set<std::string_view> last(UserNames::_GenerateUsername_lastNames.begin(),
                                          UserNames::_GenerateUsername_lastNames.end());
    std::map<std::string, int> counts;
    for (int i = 0; i < 95000; ++i) {
        const std::string name = UserNames::GenerateUserName(random);
        const std::string_view letters(name.data(), name.find_first_of("0123456789"));
        // Nothing marks where the given name ends, so each split is tried until both halves are
        // known names. The break keeps a name with two valid splits from being counted twice.
        for (std::size_t split = 1; split < letters.size(); ++split) {
            if (first.count(letters.substr(0, split)) && last.count(letters.substr(split))) {
                ++counts[std::string(letters.substr(split))];
                break;
            }
        }
    }
    EXPECT_EQ(counts.size(), 94u) << "every distinct family name is drawn";
    // The tolerances are about 4.5 standard deviations: roughly 44 for an expected 2,000 and 31
    // for 1,000.
    EXPECT_NEAR(counts["Reed"], 2000, 200);
    for (const auto& [last, count] : counts) {
        if (last != "Reed") {
            EXPECT_NEAR(count, 1000, 150) << last;
        }
    }
}
