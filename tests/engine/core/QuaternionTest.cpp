/*
 * Pins down the conventions of the quaternion type: which way positive angles turn, the order in
 * which Euler angles apply, and how products compose. Most tests turn a unit axis and compare the
 * resulting vector, or measure the angle between two rotations, because different numbers can
 * describe the same rotation. The later tests cover interpolation, stepping towards a target and
 * the conversion to an axis and an angle.
 */
#include "engine/core/Quaternion.h"

#include <gtest/gtest.h>

#include "engine/core/Mathf.h"

namespace {

// The default tolerance suits unit vectors; callers that compare angles in degrees pass a wider
// one.
void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString() << " vs " << expected.ToString();
}

TEST(Quaternion, EulerTurnsTheUnitAxesLeftHanded) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
        const char* why;
    };
    // The last rows tell the orders apart. With {90, 90, 0}, up goes to forward by X and then to
    // right by Y; with Y first it would stay up and end at forward. With {0, 90, 90}, Z lifts
    // right to up and the yaw then leaves it alone.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right, "yaw right turns forward to the right"},
        {{90, 0, 0}, Vector3::forward, Vector3::down, "pitch down turns forward downwards"},
        {{0, 0, 90}, Vector3::right, Vector3::up, "roll turns right to up"},
        {{0, -90, 0}, Vector3::forward, Vector3::left, "negative yaw turns left"},
        // Z first, then X, then Y: roll 90 takes right to up, pitch 90 takes up to forward,
        // yaw 90 takes forward to right.
        {{90, 90, 90}, Vector3::right, Vector3::right, "order Z, X, Y"},
        {{90, 90, 0}, Vector3::up, Vector3::right, "X before Y"},
        {{0, 90, 90}, Vector3::right, Vector3::up, "Z before Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectVectorNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Quaternion, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Each pitch lies within 90 degrees of level, counting 359 as -1 and 350 as -10. Beyond that,
    // another set of three angles describes the same rotation and the input would not come back as
    // written.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},      {{10, 20, 30}, {10, 20, 30}},     {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},  {{45, 180, 270}, {45, 180, 270}}, {{0, 0, -45}, {0, 0, 315}},
        {{30, 400, 0}, {30, 40, 0}}, {{80, 135, 10}, {80, 135, 10}},   {{359, 1, 359}, {359, 1, 359}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Measured as a wrapped difference, so that 359.999 counts as close to 0.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.out[i]), 0.0f, 1e-2f) << e.ToString();
        }
    }
}

TEST(Quaternion, EulerAnglesStraightUpStillDescribeTheSameRotation) {
    // At these pitches yaw and roll turn about the same line, so the original 30 and 20 cannot be
    // told apart from other pairs. The test compares the rotations instead of the angles.
    for (float pitch : {90.0f, -90.0f}) {
        const Quaternion q = Quaternion::Euler(pitch, 30.0f, 20.0f);
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.1f) << "pitch " << pitch;
    }
}

TEST(Quaternion, LookRotationFacesForwardAndKeepsUp) {
    const Vector3 target{3.0f, -1.0f, 2.0f};
    const Quaternion q = Quaternion::LookRotation(target);
    ExpectVectorNear(q * Vector3::forward, target.Normalized());
    EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f) << "no roll: right stays level";
    // A level right axis would also fit a view turned upside down; this check rules that out.
    EXPECT_GT((q * Vector3::up).y, 0.0f);
    ExpectVectorNear(Quaternion::LookRotation(Vector3::right).EulerAngles(), {0, 90, 0}, 1e-3f);
    // A zero vector has no direction to face, so the answer is the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    // Forward parallel to up still faces forward.
    ExpectVectorNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
}

TEST(Quaternion, FromToRotationTurnsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from, to;
    };
    // The opposite pairs are the hard rows: their cross product is zero and gives no axis, so a
    // perpendicular one has to be found. The second row uses vectors that are not unit length, and
    // the last needs no turn at all.
    const Case cases[] = {{Vector3::forward, Vector3::right},
                          {{1, 2, 3}, {-3, 0.5f, 2}},
                          {Vector3::up, Vector3::down},
                          {Vector3::forward, Vector3::back},
                          {{1, 1, 0}, {1, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        // Only directions are compared; lengths are normalized away on both sides.
        ExpectVectorNear(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalized(), c.to.Normalized());
    }
}

TEST(Quaternion, SlerpClampsAndUnclampedExtrapolates) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Slerp(a, b, 2.0f), b);
    EXPECT_EQ(Quaternion::Slerp(a, b, -1.0f), a);
    // One and a half times 90 degrees is 135.
    ExpectVectorNear(Quaternion::SlerpUnclamped(a, b, 1.5f).EulerAngles(), {0, 135, 0}, 1e-2f);
    // Halfway, linear and spherical interpolation meet by symmetry; elsewhere on the arc they may
    // differ.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)), 0.0f, 1e-2f);
    // The shorter arc: -q is the same rotation, so halfway stays near 45 degrees.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)), 0.0f,
                1e-2f);
}

TEST(Quaternion, AngleIsZeroInsideTheDotThreshold) {
    // Very small turns are reported as exactly 0: 0.1 degrees falls below the threshold and 0.5
    // lies above it. An angle of 0 therefore means nearly the same rotation, not identical
    // components.
    EXPECT_EQ(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0.1f, 0)), 0.0f);
    EXPECT_GT(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0.5f, 0)), 0.4f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // From 10 to 350 the short way is 20 degrees, not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-2f);
}

TEST(Quaternion, RotateTowardsStepsByTheLimitAndLandsOnTheTarget) {
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, to, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, step), 30.0f, 1e-2f);
    // The limit of 120 exceeds the 90 that remain, so the step ends on the target instead of
    // passing it.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity, to, 120.0f), to);
}

TEST(Quaternion, InverseAndCompositionOrder) {
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity);
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    const Quaternion pitch = Quaternion::Euler(90, 0, 0);
    // (yaw * pitch) pitches first: forward -> down, then yaw leaves down alone.
    ExpectVectorNear((yaw * pitch) * Vector3::forward, Vector3::down);
    // Yaws first, forward to right; the pitch then turns about that same axis and leaves it in
    // place.
    ExpectVectorNear((pitch * yaw) * Vector3::forward, Vector3::right);
    float angle = 0.0f;
    Vector3 axis;
    // The axis is passed with length 2 and comes back with length 1, with the angle unaffected by
    // it.
    Quaternion::AngleAxis(70.0f, {0, 0, 2}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    ExpectVectorNear(axis, Vector3::forward);
}

}  // namespace
