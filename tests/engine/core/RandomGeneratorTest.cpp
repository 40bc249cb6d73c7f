#include "engine/core/RandomGenerator.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

// A generator of its own draws exactly what the shared one draws from the same seed, and other
// draws from the shared one leave it alone.
TEST(RandomGeneratorTest, DrawsAsTheSharedGeneratorAndApartFromIt) {
    for (const int seed : {0, 1, 1234, -7}) {
        SCOPED_TRACE(seed);
        RandomGenerator own(seed);
        Random::InitState(seed);
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(own.Range(0, 7), Random::Range(0, 7));
            ASSERT_EQ(own.Value(), Random::Value());
            ASSERT_EQ(own.Range(-3.0f, 9.0f), Random::Range(-3.0f, 9.0f));
            ASSERT_EQ(own.Range(5, -5), Random::Range(5, -5));
        }
        RandomGenerator a(seed), b(seed);
        for (int i = 0; i < 50; ++i) {
            (void)Random::Range(0, 100);
            ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        }
        EXPECT_EQ(own.Range(3, 3), 3) << "an empty range gives its minimum";
    }
}

}  // namespace
