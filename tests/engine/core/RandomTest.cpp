/*
 * Checks the random sources and the identifiers: bounds of each draw, repeatability from a seed,
 * and the even spread of directions. Random keeps one shared state, so the tests here seed it
 * before drawing, while each SystemRandom object holds its own sequence. The Guid tests look at
 * the text form character by character and at which spellings Parse accepts.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>
#include <vector>

#include "engine/core/Guid.h"
#include "engine/core/SystemRandom.h"

namespace {

TEST(Random, IntRangeExcludesTheMaximumAndFloatRangeStaysInside) {
    Random::InitState(1234);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
        const float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        // The float range may return its maximum, unlike the int range above.
        ASSERT_LE(f, 3.0f);
        const float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(seen.size(), 4u) << "every value below the maximum turns up";
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 6), 5);
    // With the ends reversed the first argument is still included and the second is not, so 8, 9
    // and 10 are possible.
    const int reversed = Random::Range(10, 7);
    EXPECT_GT(reversed, 7);
    EXPECT_LE(reversed, 10);
    // The span is 4294967295, too large for an int, so the width must not be computed in signed
    // 32-bit arithmetic.
    const int wide = Random::Range(-2147483647 - 1, 2147483647);
    EXPECT_LT(wide, 2147483647);
}

TEST(Random, SeedingRepeatsTheSequenceAndStateCanBeRestored) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000000));
    Random::InitState(42);
    // Taken after seeding and before the first draw, so restoring it after ten draws leads back to
    // the first value.
    const Random::State saved = Random::GetState();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000000), first[i]);
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(0, 1000000), first[0]);
    Random::InitState(43);
    EXPECT_NE(Random::Range(0, 1000000), first[0]);
}

TEST(Random, GeometricDrawsHaveTheirShape) {
    Random::InitState(7);
    Vector3 mean;
    for (int i = 0; i < 4000; ++i) {
        const Vector3 on = Random::OnUnitSphere();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-4f);
        mean += on;
        ASSERT_LE(Random::InsideUnitSphere().Magnitude(), 1.0f + 1e-5f);
        ASSERT_LE(Random::InsideUnitCircle().Magnitude(), 1.0f + 1e-5f);
        const Quaternion q = Random::Rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-4f);
    }
    // Evenly spread unit vectors nearly cancel out: the mean of 4000 has a typical length of about
    // 1 / sqrt(4000) = 0.016, well below the limit.
    EXPECT_LT((mean / 4000.0f).Magnitude(), 0.05f) << "directions are spread evenly";
}

TEST(SystemRandom, RangesAndSeeds) {
    SystemRandom a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Next(3, 9);
        ASSERT_EQ(x, b.Next(3, 9)) << "same seed, same sequence";
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 9);
        differs |= x != c.Next(3, 9);
        const double d = a.NextDouble();
        // b repeats each draw of a even where the result is not used, because one skipped call
        // would shift its sequence and break the comparison in the next round.
        b.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        ASSERT_GE(a.Next(), 0);
        b.Next();
        ASSERT_LT(a.Next(10), 10);
        b.Next(10);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Next(5, 5), 5);
    // A maximum of 0 leaves an empty range, and the result is 0 even though the maximum is
    // otherwise excluded.
    EXPECT_EQ(a.Next(0), 0);
    SystemRandom unseeded;
    // Without a known seed only the bound can be checked; the range is again wider than an int can
    // count.
    EXPECT_LT(unseeded.Next(-2147483647 - 1, 2147483647), 2147483647);
}

TEST(Guid, NewIdsAreVersion4InLowerCaseGroups) {
    std::unordered_set<Guid> ids;
    for (int i = 0; i < 100; ++i) {
        const Guid id = Guid::NewGuid();
        const std::string text = id.ToString();
        ASSERT_EQ(text.size(), 36u);
        for (size_t k = 0; k < text.size(); ++k) {
            // 32 hex digits and four dashes make the 36 characters.
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                ASSERT_EQ(text[k], '-') << text;
            } else {
                ASSERT_TRUE((text[k] >= '0' && text[k] <= '9') || (text[k] >= 'a' && text[k] <= 'f')) << text;
            }
        }
        EXPECT_EQ(text[14], '4') << text;
        // The two top bits of this digit are fixed to 10, which leaves 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(Guid::Parse(text), id);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

TEST(Guid, ParsesTheUsualFormsAndRejectsTheRest) {
    const auto id = Guid::Parse("{0123ABCD-4567-89ab-cdef-0123456789AB}");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->ToString(), "0123abcd-4567-89ab-cdef-0123456789ab");
    EXPECT_EQ(id->ToString("N"), "0123abcd456789abcdef0123456789ab");
    EXPECT_EQ(Guid::Parse("0123abcd456789abcdef0123456789ab"), id);
    // In order: no text, one digit short, an underscore for the last dash, a letter that is not
    // hex, and a brace that is never closed.
    for (const char* bad :
         {"", "0123abcd-4567-89ab-cdef-0123456789a", "0123abcd-4567-89ab-cdef_0123456789ab",
          "0123abcg-4567-89ab-cdef-0123456789ab", "{0123abcd-4567-89ab-cdef-0123456789ab"}) {
        EXPECT_FALSE(Guid::Parse(bad).has_value()) << bad;
    }
    EXPECT_TRUE(Guid().IsEmpty());
    EXPECT_EQ(Guid::Empty.ToString(), "00000000-0000-0000-0000-000000000000");
}

}  // namespace
