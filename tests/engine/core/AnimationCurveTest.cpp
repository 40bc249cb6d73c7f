/*
 * Checks curve and gradient evaluation against values worked out by hand, both between keys and
 * beyond the first and last one. The curve tests cover Hermite segments, the factories, key
 * editing that keeps time order, and steps; the gradient test covers separate colour and alpha
 * keys in both blending modes.
 */
#include "engine/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Gradient.h"

namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutsideTheKeys) {
    // One segment from (0, 0) with slope 2 to (2, 1) with slope -1:
    // s = t/2, value = h10*2*2 + h01*1 + h11*2*(-1).
    const AnimationCurve curve({Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0)});
    struct Case {
        float t, expected;
    };
    // At t = 1, s is 0.5, so h10 = 0.125, h01 = 0.5 and h11 = -0.125, which gives 0.5 + 0.5 + 0.25
    // = 1.25.
    const Case cases[] = {
        {0.0f, 0.0f},    {2.0f, 1.0f},  {1.0f, 1.25f}, {0.5f, 0.8125f},
        {1.5f, 1.3125f}, {-5.0f, 0.0f}, {9.0f, 1.0f},  // held beyond the ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(AnimationCurve, FactoriesAndKeyEditing) {
    const AnimationCurve line = AnimationCurve::Linear(0, 10, 4, 30);
    EXPECT_NEAR(line.Evaluate(1), 15.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(3), 25.0f, 1e-5f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    // The ease follows 3s² - 2s³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f) << "smooth-step shape";
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0.0f);

    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(0, 5), 0) << "inserted in time order";
    EXPECT_EQ(curve.AddKey(1, 99), -1) << "duplicate time refused";
    EXPECT_EQ(curve.Length(), 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 7.5f);
    // Moving the key from time 0 to 3 puts it behind the key at time 1, so its index changes and
    // the new one is returned.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 0)), 1);
    EXPECT_FLOAT_EQ(curve[0].time, 1.0f);
    // An index outside the keys is ignored.
    curve.RemoveKey(7);
    EXPECT_EQ(curve.Length(), 2);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(4, 2)}).Evaluate(0), 2.0f) << "one key is a constant";
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(Gradient, BlendsHoldsAndSteps) {
    Gradient gradient({{Color::red, 0.0f}, {Color::blue, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    EXPECT_EQ(gradient.Evaluate(0.5f), Color(0.5f, 0.0f, 0.5f, 0.0f));
    // Alpha has its own key times: 0.25 is a quarter of the way from red to blue but halfway from
    // alpha 1 to 0.
    EXPECT_EQ(gradient.Evaluate(0.25f), Color(0.75f, 0.0f, 0.25f, 0.5f));
    EXPECT_EQ(gradient.Evaluate(-1.0f), Color(1.0f, 0.0f, 0.0f, 1.0f));
    gradient.mode = GradientMode::Fixed;
    // Fixed mode takes the next key instead of blending: blue at 1.0 and alpha 0 at 0.5.
    EXPECT_EQ(gradient.Evaluate(0.25f), Color(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white);
    const Gradient unsorted({{Color::blue, 1.0f}, {Color::red, 0.0f}}, {});
    EXPECT_EQ(unsorted.Evaluate(0.0f), Color::red);
}

}  // namespace
