/*
 * Pins down the order rules of the two containers behind shared data: which name an index stands
 * for, and in what order changed keys are kept.
 */
#include "multiplayer/transport/SharedDataCache.h"
#include "multiplayer/transport/SharedDataIndex.h"

#include <gtest/gtest.h>

using namespace Orvex::MP;

namespace {

TEST(SharedDataIndex, TheFirstNameOfAnIndexFollowsRenumbering) {
    SharedDataIndex table;
    ASSERT_TRUE(table.Set("a", 1));
    ASSERT_TRUE(table.Set("b", 2));
    ASSERT_TRUE(table.Set("c", 1));
    EXPECT_EQ(*table.NameOf(1), "a");
    table.Set("a", 2);  // a now shares b's index and comes first
    EXPECT_EQ(*table.NameOf(2), "a");
    EXPECT_EQ(*table.NameOf(1), "c");
    table.Set("c", 3);
    EXPECT_EQ(table.NameOf(1), nullptr);
    // Index 1 was empty since c left for 3. Moving a back fills it again, and index 2 falls to b,
    // the next name that still has it.
    table.Set("a", 1);
    EXPECT_EQ(*table.NameOf(2), "b");
    EXPECT_EQ(*table.NameOf(1), "a");
    EXPECT_EQ(table.Find("c"), 3);
    EXPECT_EQ(table.Find("zz"), std::nullopt);
    std::vector<std::string> order;
    for (const auto& [name, index] : table) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

// The second change of z overwrites the value in place, so z stays ahead of a.
TEST(SharedDataCache, KeysKeepThePlaceOfTheirFirstChange) {
    SharedDataCache cache;
    cache.Set(0, "z", 1);
    cache.Set(1, "a", 2);
    cache.Set(0, "z", 3);
    cache.Mark("a");
    ASSERT_EQ(cache.values.size(), 2u);
    EXPECT_EQ(cache.values[0].first, "z");
    EXPECT_EQ(std::get<std::int32_t>(cache.values[0].second), 3);
    EXPECT_TRUE(cache.IsNew("a"));
    EXPECT_FALSE(cache.IsNew("z"));
    // Clearing drops the new marks along with the values, so a later change of a no longer counts
    // as new.
    cache.Clear();
    cache.Set(1, "a", 4);
    EXPECT_EQ(cache.values.size(), 1u);
    EXPECT_FALSE(cache.IsNew("a"));
}

}  // namespace
