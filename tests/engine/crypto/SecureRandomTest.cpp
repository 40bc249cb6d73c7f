#include "engine/crypto/SecureRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

TEST(SecureRandom, FillsTheWholeBufferWithFreshBytes) {
    // 64 random bytes all zero, or two draws equal, has odds of 2^-512: a real failure, not bad luck.
    const auto first = SecureRandom::Generate(64);
    const auto second = SecureRandom::Generate(64);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 64u);
    EXPECT_NE(*first, *second);
    EXPECT_NE(*first, Bytes(64, 0));
    EXPECT_GT(std::set<std::uint8_t>(first->begin(), first->end()).size(), 8u)
        << "bytes vary across the buffer";

    std::array<std::uint8_t, 0> none{};
    EXPECT_TRUE(SecureRandom::Fill(none));
}

}  // namespace
