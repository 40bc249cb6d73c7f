/*
 * Checks the curve that SplineGeometry builds from control points: sample spacing, passage through
 * the points, length, tangents and the refusal of unusable input. A test calls Build first and
 * then queries by distance along the curve, from 0 to Length(). Straight runs give figures that
 * can be checked by hand, and Bend() supplies the shared shape where curvature matters.
 */
#include "engine/spline/SplineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Splines::SplineGeometry;

namespace {
// A quarter circle of radius 30 m through five points, then a straight run.
std::vector<Vector3> Bend() {
    std::vector<Vector3> points;
    for (int i = 0; i <= 4; ++i) {
        // Steps of pi/8 (22.5 degrees) start at the origin heading along z; i = 4 reaches pi/2 and
        // lands on (30, 0, 30), where the straight begins.
        const float a = float(i) * 3.14159265f / 8.0f;
        points.push_back({30.0f - 30.0f * std::cos(a), 0.0f, 30.0f * std::sin(a)});
    }
    points.push_back({60.0f, 0.0f, 30.0f});
    return points;
}
}  // namespace

TEST(SplineGeometry, SamplesAreEvenlySpacedWithBothEnds) {
    SplineGeometry geometry;
    ASSERT_TRUE(geometry.Build({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}, false, 1.0f));
    EXPECT_NEAR(geometry.Length(), 100.0f, 1e-3f);
    // 100 m at 1 m makes 100 gaps, and n gaps need n + 1 samples because both ends are kept.
    ASSERT_EQ(geometry.Samples().size(), 101u);
    EXPECT_EQ(geometry.Samples().front(), Vector3(0, 0, 0));
    EXPECT_EQ(geometry.Samples().back(), Vector3(0, 0, 100));
    for (std::size_t i = 1; i < geometry.Samples().size(); ++i)
        EXPECT_NEAR(Vector3::Distance(geometry.Samples()[i - 1], geometry.Samples()[i]), 1.0f, 1e-3f) << i;

    // A spacing that does not divide the length is shortened so the gaps stay equal.
    ASSERT_TRUE(geometry.Build({{0, 0, 0}, {0, 0, 10}}, false, 3.0f));
    // 10 / 3 = 3.33 gaps is rounded up to 4, giving 5 samples 2.5 m apart; rounding down would
    // make the gaps wider than asked for.
    ASSERT_EQ(geometry.Samples().size(), 5u);
    EXPECT_NEAR(geometry.SampleStep(), 2.5f, 1e-4f);
}

TEST(SplineGeometry, CurvePassesThroughEveryControlPoint) {
    const std::vector<Vector3> points = Bend();
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        SplineGeometry geometry;
        ASSERT_TRUE(geometry.Build(points, closed, 1.0f));
        for (int i = 0; i < int(points.size()); ++i)
            EXPECT_LT(
                Vector3::Distance(geometry.PositionAt(geometry.PointDistance(i)), points[std::size_t(i)]),
                1e-3f)
                << "point " << i;
        // Closing adds a segment from the last point back to the first, so the full length ends
        // where the curve began.
        const Vector3 end = closed ? points.front() : points.back();
        EXPECT_LT(Vector3::Distance(geometry.PositionAt(geometry.Length()), end), 1e-3f);
        EXPECT_LT(Vector3::Distance(geometry.Samples().back(), end), 1e-3f);
    }
}

TEST(SplineGeometry, LengthOfABendMatchesTheArc) {
    // Quarter circle of radius 30 (47.12 m) plus the straight (30 m): centripetal Catmull-Rom stays
    // within a few centimetres of the circle through five points.
    SplineGeometry geometry;
    ASSERT_TRUE(geometry.Build(Bend(), false, 1.0f));
    EXPECT_NEAR(geometry.Length(), 47.124f + 30.0f, 0.3f);
}

TEST(SplineGeometry, TangentFollowsTheCurve) {
    SplineGeometry geometry;
    ASSERT_TRUE(geometry.Build(Bend(), false, 1.0f));
    // An open end has no neighbour beyond it: the curve leaves along the chord to the next point.
    const std::vector<Vector3> points = Bend();
    EXPECT_LT(Vector3::Angle(geometry.TangentAt(0.0f), points[1] - points[0]), 0.5f);
    EXPECT_LT(Vector3::Angle(geometry.TangentAt(geometry.Length()), Vector3::right), 0.5f)
        << "ends heading east";
    // Points 1 and 3 lie equally far from point 2 on the circle, so the chord between them is
    // parallel to the circle's tangent at point 2.
    EXPECT_LT(Vector3::Angle(geometry.TangentAt(geometry.PointDistance(2)), points[3] - points[1]), 1.0f)
        << "inside, along the neighbours' chord";
    for (float d = 0.0f; d <= geometry.Length(); d += 5.0f) {
        EXPECT_NEAR(geometry.TangentAt(d).Magnitude(), 1.0f, 1e-4f);
        const Vector3 ahead = geometry.PositionAt(d + 0.01f) - geometry.PositionAt(d);
        // The forward difference is a direction only while both positions lie on the curve, so a
        // step that crosses the end is not compared.
        if (d + 0.01f < geometry.Length()) {
            EXPECT_LT(Vector3::Angle(ahead, geometry.TangentAt(d)), 1.0f) << d;
        }
    }
}

TEST(SplineGeometry, RefusesInputThatHasNoCurve) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<Vector3> points;
        bool closed;
        float spacing;
        const char* why;
    };
    // A closed loop also needs length in its joining segment, which is zero when the last point
    // repeats the first. The final row has sound points and is refused for its size: 1,000,000 m /
    // 0.001 m is a billion gaps.
    const Case cases[] = {
        {{}, false, 1.0f, "no points"},
        {{{1, 2, 3}}, false, 1.0f, "one point"},
        {{{0, 0, 0}, {0, 0, 0}}, false, 1.0f, "two coincident points"},
        {{{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 9}}, false, 1.0f, "coincident neighbours inside"},
        {{{0, 0, 0}, {0, 0, 5}, {0, 0, 0}}, true, 1.0f, "closed loop whose last point is its first"},
        {{{0, 0, 0}, {0, 0, 5}}, true, 1.0f, "closed loop of two points"},
        {{{0, 0, 0}, {nan, 0, 5}}, false, 1.0f, "NaN position"},
        {{{0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 5}}, false, 1.0f, "infinite position"},
        {{{0, 0, 0}, {0, 0, 5}}, false, 0.0f, "spacing 0"},
        {{{0, 0, 0}, {0, 0, 5}}, false, -1.0f, "negative spacing"},
        {{{0, 0, 0}, {0, 0, 5}}, false, nan, "NaN spacing"},
        {{{0, 0, 0}, {0, 0, 1e6f}}, false, 0.001f, "a billion samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SplineGeometry geometry;
        EXPECT_FALSE(geometry.Build(c.points, c.closed, c.spacing));
        EXPECT_TRUE(geometry.IsEmpty());
        EXPECT_FALSE(geometry.Error().empty());
        EXPECT_EQ(geometry.Length(), 0.0f);
        // A refused Build leaves an object that can still be queried: it answers with zeros, so
        // callers need not test IsEmpty() before each call.
        EXPECT_EQ(geometry.PositionAt(3.0f), Vector3::zero);
        EXPECT_EQ(geometry.Nearest({1, 1, 1}).distance, 0.0f);
    }
}
