/*
 * Pins down the plain helper functions of Utils: pooled number texts, text cleaning and case
 * conversion, easing curves, angle wrapping, layer masks, shuffling, GUID text and walking the
 * object tree. Most tests run a table of cases whose expected values mark the edges, with
 * SCOPED_TRACE naming the failing row. The number texts stay in their pools between calls, so the
 * order of requests matters there. The object tree test resets the engine itself, as it has no
 * fixture to do so.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/Utils.h"

namespace {

using Orvex::Utils;

TEST(UtilsTexts, NumberTextsArePooledAndFixedByTheirFirstRequest) {
    struct Case {
        float number;
        bool isTime;
        const char* expected;
    };
    const Case cases[] = {
        {5, true, "05"}, {12, true, "12"},      {5, false, "5"},
        {0, true, "00"}, {1500, false, "1500"}, {0.1f, false, "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string& first = Utils::GetStringFromPool(c.number, c.isTime);
        EXPECT_EQ(first, c.expected);
        EXPECT_EQ(&first, &Utils::GetStringFromPool(c.number, c.isTime)) << "the same text object every time";
    }
    // No earlier row asks for 77, so the given text is stored for it, and the later requests with
    // another text or none return that one.
    EXPECT_EQ(Utils::GetStringFromPool(77, false, "seventy-seven"), "seventy-seven");
    EXPECT_EQ(Utils::GetStringFromPool(77, false, "other"), "seventy-seven") << "the first text stays";
    EXPECT_EQ(Utils::GetStringFromPool(77), "seventy-seven");
    EXPECT_EQ(Utils::GetStringFromPool(3, true, "go"), "go");
    EXPECT_EQ(Utils::GetStringFromPool(3), "3") << "time and plain texts are separate pools";
}

TEST(UtilsTexts, SanitizeTextOrderOfCleaning) {
    struct Case {
        std::string text;
        bool allowNumbers;
        std::string expected;
    };
    // Trimming runs before digits are removed: "Sign 12" has nothing to trim, then loses "12" and
    // keeps the space. The dash in "Sign-12" goes with its digits. The explicit length 3 is needed
    // because a string built from the bare literal would end at the zero character.
    const Case cases[] = {
        {"Tree (Clone)", true, "Tree"},
        {"Sign-12 (Clone)", false, "Sign"},
        {"Sign-12 (Clone)", true, "Sign-12"},
        {"Lamp(Clone)(Clone)", true, "Lamp"},
        {"Pole /", true, "Pole "},  // trimmed before the slash goes: the space it uncovers stays
        {"Sign 12", false, "Sign "},
        {std::string("A\0B", 3), true, "AB"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::SanitizeText(c.text, c.allowNumbers), c.expected);
        // The stored result depends on the text and the flag together: "Sign-12 (Clone)" gives
        // "Sign" or "Sign-12" according to allowNumbers.
        EXPECT_EQ(&Utils::SanitizeText(c.text, c.allowNumbers), &Utils::SanitizeText(c.text, c.allowNumbers));
    }
}

TEST(UtilsTexts, CaseConversions) {
    struct Case {
        std::string text;
        std::string snake;
        std::string title;
    };
    // Each capital starts a new word, so "HUDText" splits into four parts, not two. No separator
    // goes in front of the first word, and the title form also raises a small first letter.
    const Case cases[] = {
        {"HUDText", "h_u_d_text", "H U D Text"},
        {"camelCase", "camel_case", "Camel Case"},
        {"MoneyText", "money_text", "Money Text"},
        {"x", "x", "X"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::PascalCaseToSnakeCase(c.text), c.snake);
        EXPECT_EQ(Utils::CamelCaseToTitleCase(c.text), c.title);
    }
}

TEST(UtilsEasing, CurvesAtTheirEdgeValues) {
    using E = Utils::Easings;
    struct Case {
        E curve;
        float x;
        float expected;
    };
    // Input is limited to 0..1, so -1 gives 0 and 1.5 gives 1. The output is not: the Back curves
    // reach about -0.088 and 1.088. EaseOutCubic fits 4x^3 up to the middle, 0.0625 at 0.25, and
    // its mirror image after that, 0.9375 at 0.75. EaseInExpo fits 2^(10x - 10), which would be
    // about 0.001 at 0, so the exact 0 there needs a case of its own. NaN reads as 0, and an
    // unknown curve returns x.
    const Case cases[] = {
        {E::Linear, 0.25f, 0.25f},          {E::Linear, -1.0f, 0.0f},
        {E::EaseInSine, 0.5f, 0.2928932f},  {E::EaseOutSine, 0.5f, 0.7071068f},
        {E::EaseInCubic, 0.5f, 0.125f},     {E::EaseInCubic, 1.5f, 1.0f},
        {E::EaseOutCubic, 0.25f, 0.0625f},  {E::EaseOutCubic, 0.5f, 0.5f},
        {E::EaseOutCubic, 0.75f, 0.9375f},  {E::EaseOutCubic, 1.0f, 1.0f},
        {E::EaseInCirc, 0.5f, 0.1339746f},  {E::EaseOutCirc, 0.5f, 0.8660254f},
        {E::EaseInExpo, 0.0f, 0.0f},        {E::EaseInExpo, 0.5f, 0.03125f},
        {E::EaseInExpo, 1.0f, 1.0f},        {E::EaseOutExpo, 0.0f, 0.0f},
        {E::EaseOutExpo, 0.5f, 0.96875f},   {E::EaseOutExpo, 1.0f, 1.0f},
        {E::EaseInBack, 0.5f, -0.0876975f}, {E::EaseInBack, 1.0f, 1.0f},
        {E::EaseOutBack, 0.0f, 0.0f},       {E::EaseOutBack, 0.5f, 1.0876975f},
        {E::EaseOutBack, 1.0f, 1.0f},       {static_cast<E>(42), 0.3f, 0.3f},
        {E::EaseInCubic, NAN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "curve " << int(c.curve) << " at " << c.x);
        EXPECT_NEAR(Utils::Easing(c.x, c.curve), c.expected, 1e-6f);
    }
}

TEST(UtilsAngles, FixRotationDegreesInBothRanges) {
    using R = Utils::RotationRange;
    struct Case {
        float degrees;
        R range;
        float expected;
    };
    // Both ranges include the lower end and exclude the upper: 180 wraps to -180 and 360 to 0.
    // Several turns are taken out as well: 540 - 720 = -180.
    const Case cases[] = {
        {180, R::Negative180ToPlus180, -180},
        {190, R::Negative180ToPlus180, -170},
        {-190, R::Negative180ToPlus180, 170},
        {-180, R::Negative180ToPlus180, -180},
        {540, R::Negative180ToPlus180, -180},
        {45, R::Negative180ToPlus180, 45},
        {370, R::ZeroTo360, 10},
        {-10, R::ZeroTo360, 350},
        {720, R::ZeroTo360, 0},
        {360, R::ZeroTo360, 0},
        {0, R::ZeroTo360, 0},
        {-720, R::ZeroTo360, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " in range " << int(c.range));
        EXPECT_FLOAT_EQ(Utils::FixRotationDegrees(c.degrees, c.range), c.expected);
    }
    EXPECT_FLOAT_EQ(Utils::FixRotationDegrees(180), -180) << "the default range is -180..180";
}

TEST(UtilsArithmetic, LayersRangesAndUnitFactors) {
    struct Case {
        std::int32_t mask;
        int layer;
        bool expected;
    };
    // The layer must be reduced to 0..31 before the shift, since C++ leaves shifts by a negative
    // count or by the full width undefined: 35 & 31 = 3. The last row covers the sign bit.
    const Case cases[] = {
        {1 << 3, 3, true},   {1 << 3, 4, false}, {1 << 3, 35, true},  // modulo 32
        {1 << 3, -29, true},                                          // -29 & 31 = 3: no negative shift
        {-1, -1, true},      {0, 0, false},      {std::int32_t(0x80000000u), 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " layer " << c.layer);
        EXPECT_EQ(Utils::ContainsLayer(c.mask, c.layer), c.expected);
    }
    EXPECT_FALSE(Utils::ContainsLayer(Utils::clearLayerMask, 0));
    EXPECT_FLOAT_EQ(Utils::ScaleRange(5, 0, 10, 0, 100), 50);
    EXPECT_FLOAT_EQ(Utils::ScaleRange(15, 0, 10, 0, 100), 150) << "not clamped";
    // The target range may run backwards: 10 + 0.5 * (0 - 10) = 5.
    EXPECT_FLOAT_EQ(Utils::ScaleRange(0.5f, 0, 1, 10, 0), 5);
    EXPECT_NEAR(100.0f * Utils::KMH_TO_MS * Utils::MS_TO_KMH, 100.0f, 1e-4f);
    EXPECT_NEAR(Utils::MPH_TO_KMH * Utils::KMH_TO_MPH, 1.0f, 1e-6f);
}

TEST(UtilsShuffle, PermutesInPlaceRepeatablyPerSeed) {
    std::vector<int> empty, one{7};
    Utils::Shuffle(empty);
    Utils::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});

    std::vector<int> a(20), b(20);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 0);
    Utils::Shuffle(a, 1234);
    Utils::Shuffle(b, 1234);
    EXPECT_EQ(a, b) << "the same seed gives the same order";
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected) << "a permutation: nothing lost or doubled";
    // Without this check a Shuffle that did nothing would pass; the fixed seed keeps the outcome
    // repeatable.
    EXPECT_NE(a, expected);

    std::vector<int> drawn = expected;
    // No seed is given, so the order cannot be predicted and only the contents are checked.
    Utils::Shuffle(drawn);  // default seed: drawn from the shared generator
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, expected);
}

TEST(UtilsGuid, RandomGuidText) {
    const std::string first = Utils::RandomGUID();
    // Lower-case hex in groups of 8, 4, 4, 4 and 12 joined by dashes, 36 characters in all; the
    // pattern asks for no version digit.
    EXPECT_TRUE(
        std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << first;
    EXPECT_NE(first, Utils::RandomGUID());
}

TEST(UtilsObjectTree, ChildrenDepthFirstSkippingIgnoredSubtrees) {
    Engine::Reset();
    const Ref<GameObject> root = GameObject::Create("Root");
    auto make = [](const char* name, Ref<Transform> parent) {
        return GameObject::Create(name, parent)->transform();
    };
    const Ref<Transform> b = make("B", root->transform());
    make("C", b);
    const Ref<Transform> d = make("D", root->transform());
    make("E", d);
    make("F", root->transform());
    // An inactive D must still be listed, together with its child E; the ignore list is what
    // leaves a subtree out.
    d->gameObject()->SetActive(false);

    auto names = [](const std::vector<Ref<Transform>>& list) {
        std::string joined;
        for (const auto& t : list) joined += t->name();
        return joined;
    };
    std::vector<Ref<Transform>> all;
    Utils::GetChildrenRecursively(all, root->transform());
    EXPECT_EQ(names(all), "BCDEF") << "pre-order, inactive children included";

    const std::vector<std::string> ignore{"D"};
    // The list starts with the root already in it to show that earlier entries survive; the walk
    // itself does not add its starting object.
    std::vector<Ref<Transform>> kept{root->transform()};
    Utils::GetChildrenRecursively(kept, root->transform(), &ignore);
    EXPECT_EQ(names(kept), "RootBCF") << "appends without clearing; D and its subtree skipped";

    std::vector<Ref<Transform>> none;
    // An empty parent reference is accepted and adds nothing.
    Utils::GetChildrenRecursively(none, Ref<Transform>());
    EXPECT_TRUE(none.empty());
    Engine::Reset();
}

}  // namespace
