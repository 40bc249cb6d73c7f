/*
 * Checks a spline's world-space queries, its dirty tracking and the processors that run on its
 * refresh, using splines built from child objects by the fixture's helpers. Several tests change a
 * transform or a control point and query at once, so the query itself has to notice the change and
 * sample again. Others let frames pass and rely on the spline's late step instead. The degenerate
 * cases read the fixture's list of logged problems to count errors, so the list is cleared before
 * each case. The last test follows a sample array through the shared pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/spline/SplineArrayPool.h"
#include "engine/spline/SplineProcessor.h"
#include "tests/engine/spline/SplineTestSupport.h"

using namespace Splines;

namespace {

// A curved road: an S bend over 200 m with a climb.
std::vector<Vector3> SBend() {
    // z rises with every point, so the ends alone are 200 m apart and the sideways swings make the
    // curve longer. The test that uses it asserts a length above 200.
    return {{0, 0, 0}, {20, 1, 40}, {-10, 2, 90}, {15, 3, 140}, {0, 4, 200}};
}

// Counts refreshes and records what the spline answered inside them.
class CountingProcessor : public SplineProcessor {
public:
    // Queries the spline from inside the callback, so a refresh that called its processors before
    // the samples were ready, or while the spline still counted as dirty, shows in the recorded
    // values.
    void Refresh() override {
        ++refreshes;
        lengthSeen = spline()->Length();
        dirtySeen = spline()->IsDirty();
    }
    int refreshes = 0;
    // The starting values are ones a good refresh cannot leave behind: no length is negative, and
    // the spline must read as not dirty. A callback that did not run is therefore noticed.
    float lengthSeen = -1.0f;
    bool dirtySeen = true;
};

}  // namespace

// Goes from a distance to a point and back again with the spline moved and turned, so an answer
// that mixes local and world space does not come back to the same distance.
TEST_F(SplineTest, NearestPointAndDistanceRoundTripAlongACurvedSpline) {
    const Ref<Spline> spline = MakeSpline("Road", SBend());
    spline->transform()->SetPosition({100, 0, -50});
    spline->transform()->SetEulerAngles({0, 30, 0});
    const float length = spline->Length();
    ASSERT_GT(length, 200.0f);
    // Steps by a 37th of the length. Rounding in the running sum decides whether the last step, at
    // the very end, is still taken, so nothing here may depend on it.
    for (float d = 0.0f; d <= length; d += length / 37.0f) {
        const Vector3 onCurve = spline->GetPointAtDistance(d);
        const SplineProjection back = spline->GetNearestPoint(onCurve);
        EXPECT_NEAR(back.distance, d, 0.01f) << "at " << d << " m";
        // The same centimetre of tolerance as above, expressed as a share of the length.
        EXPECT_NEAR(back.relative, d / length, 0.01f / length);
        EXPECT_LT(Vector3::Distance(back.position, onCurve), 0.01f);
        // Beside the road (along its normal and to its side) the nearest point is still this one.
        const Vector3 side = Vector3::Cross(spline->GetNormalAtDistance(d), spline->GetTangentAtDistance(d));
        // Near an end the nearest point can be cut off at the end of the curve, so the offset
        // position is checked for inner distances alone. The offset is 2 m to the side plus 1 m
        // along the normal.
        if (d > 1.0f && d < length - 1.0f) {
            EXPECT_NEAR(
                spline->GetNearestPoint(onCurve + side * 2.0f + spline->GetNormalAtDistance(d)).distance, d,
                0.05f);
        }
    }
    // 123 m lies inside the spline because its length was asserted to be over 200 m; a distance
    // past the end would be clamped and not come back.
    EXPECT_NEAR(spline->RelativeToDistance(spline->DistanceToRelative(123.0f)), 123.0f, 1e-3f);
    EXPECT_EQ(spline->RelativeToDistance(1.5f), length) << "relative positions clamp to the spline";
    EXPECT_EQ(spline->DistanceToRelative(-4.0f), 0.0f);
}

TEST_F(SplineTest, QueriesAreWorldSpaceAndFollowTheTransform) {
    const Ref<Spline> spline = Straight("Road", 100.0f);
    spline->transform()->SetPosition({10, 0, 0});
    EXPECT_EQ(spline->GetPosition(0.5f), Vector3(10, 0, 50));
    // In Self space the transform's offset of 10 along x drops out, leaving the local midpoint.
    EXPECT_EQ(spline->GetPointAtDistance(50.0f, Space::Self), Vector3(0, 0, 50));
    EXPECT_EQ(spline->GetPointAtDistance(std::numeric_limits<float>::quiet_NaN()), Vector3(10, 0, 0))
        << "a distance that is not a number reads as the start";
    // Infinity clamps to the end of the 100 m spline, while the NaN above falls back to its start.
    EXPECT_EQ(spline->GetPointAtDistance(std::numeric_limits<float>::infinity()), Vector3(10, 0, 100));
    EXPECT_EQ(spline->SamplePositions().front(), Vector3(10, 0, 0));
    EXPECT_EQ(spline->GetTangent(0.2f), Vector3::forward);
    EXPECT_EQ(spline->GetNormal(0.2f), Vector3::up);
    EXPECT_LT(Quaternion::Angle(spline->GetRotation(0.2f), Quaternion::identity), 0.1f);
    // A yaw of 90 degrees turns +Z into +X, so the end at local (0, 0, 100) becomes (100, 0, 0),
    // and the position adds 10 to make 110.
    spline->transform()->SetEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(spline->GetPosition(1.0f), {110, 0, 0})) << "turned to face east";
    EXPECT_TRUE(Near(spline->GetTangent(0.5f), Vector3::right));
}

TEST_F(SplineTest, MovingTheParentRefreshesTheSamplesBeforeAQueryInTheSameFrame) {
    const Ref<GameObject> chunk = GameObject::Create("Chunk");
    const Ref<Spline> spline = Straight("Road", 100.0f, chunk->transform());
    // Lets the spline settle, so that the dirty flag checked further down can come from nothing
    // but the parent's move.
    Frames(1);
    ASSERT_EQ(spline->SamplePositions().back(), Vector3(0, 0, 100));
    ASSERT_FALSE(spline->IsDirty());

    chunk->transform()->SetPosition({0, 0, 1000});
    EXPECT_TRUE(spline->IsDirty()) << "a parent's move is seen without a frame passing";
    EXPECT_EQ(spline->SamplePositions().back(), Vector3(0, 0, 1100));
    // The spline now starts at z 1000, so a position 3 m beside z 1040 projects to 40 m along it.
    EXPECT_EQ(spline->GetNearestPoint({3, 0, 1040}).distance, 40.0f);
    // The queries above resampled the spline, and that cleared the flag.
    EXPECT_FALSE(spline->IsDirty());
}

TEST_F(SplineTest, ChangesThatMarkTheSplineDirty) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. The second
        // spline is there for the case that hands a point over.
        void (*change)(Ref<Spline> spline, Ref<Spline> other);
        float expectedLength;
        // Samples stand one metre apart unless the spacing is changed, with one more for the
        // start: 40 m gives 41, and 20 m at a spacing of 5 gives 20 / 5 + 1 = 5.
        std::size_t expectedSamples;
    };
    const Case cases[] = {
        {"moving a control point",
         [](Ref<Spline> s, Ref<Spline>) {
             // Child 2 is the last of the three points that Straight makes, so moving it from z 20
             // to z 40 doubles the length.
             s->transform()->GetChild(2)->SetLocalPosition({0, 0, 40});
         },
         40.0f, 41},
        {"scaling the spline",
         [](Ref<Spline> s, Ref<Spline>) {
             // Length and sample spacing are measured in world units: scaling by 2 gives 40 m and
             // 41 samples, not 21 samples spread wider.
             s->transform()->SetLocalScale({2, 2, 2});
         },
         40.0f, 41},
        {"adding a control point",
         [](Ref<Spline> s, Ref<Spline>) {
             AddPoint(s, {0, 0, 30});
         },
         30.0f, 31},
        {"destroying a control point at once",
         [](Ref<Spline> s, Ref<Spline>) {
             // Leaves the points at 0 and 10, and the query that follows must not count the
             // destroyed one.
             Object::DestroyImmediate(s->transform()->GetChild(2)->gameObject());
         },
         10.0f, 11},
        {"moving a control point to another spline",
         [](Ref<Spline> s, Ref<Spline> o) { s->transform()->GetChild(2)->SetParent(o->transform(), false); },
         10.0f, 11},
        {"spacing samples wider", [](Ref<Spline> s, Ref<Spline>) { s->SetSampleSpacing(5.0f); }, 20.0f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<Spline> spline = Straight("Road", 20.0f);
        const Ref<Spline> other = Straight("Other", 5.0f);
        // Asking for the length first brings the samples up to date, so the value read after the
        // change can be right only if the change marked the spline dirty.
        ASSERT_NEAR(spline->Length(), 20.0f, 1e-3f);
        c.change(spline, other);
        EXPECT_NEAR(spline->Length(), c.expectedLength, 1e-2f);
        EXPECT_EQ(spline->SamplePositions().size(), c.expectedSamples);
    }
}

TEST_F(SplineTest, AClosedSplineReturnsToItsFirstPoint) {
    const Ref<Spline> spline = MakeSpline("Ring", {{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-10, 0, 10}});
    const float open = spline->Length();
    spline->SetClosed(true);
    // Closing adds the stretch from (-10, 0, 10) back to the origin. Its straight distance is
    // about 14.1 m, so the length must grow by more than 10.
    EXPECT_GT(spline->Length(), open + 10.0f);
    EXPECT_LT(Vector3::Distance(spline->SamplePositions().back(), Vector3(0, 0, 0)), 1e-3f);
    // The closing stretch brings no extra point into the list: the last visible point is still the
    // last child.
    EXPECT_EQ(spline->LastVisibleControlPoint(), spline->ControlPoints().back());
}

TEST_F(SplineTest, ReorderedControlPointsAreSeenByTheLateStep) {
    const Ref<Spline> spline = MakeSpline("Road", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    Frames(1);
    // Turns the order 0, 10, 20 into 10, 20, 0 without moving any point. The frame after it gives
    // the late step its chance to see the new order.
    spline->transform()->GetChild(0)->SetAsLastSibling();
    Frames(1);
    EXPECT_EQ(spline->SamplePositions().front(), Vector3(0, 0, 10));
    EXPECT_EQ(spline->SamplePositions().back(), Vector3(0, 0, 0));
}

TEST_F(SplineTest, ControlPointsKnowTheirSplineAndPlace) {
    const Ref<Spline> spline = MakeSpline("Road", {{0, 0, 0}, {0, 0, 10}, {0, 0, 30}});
    GameObject::Create("Marker", spline->transform());  // a child without a control point is no point
    const auto points = spline->ControlPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(spline->LastVisibleControlPoint(), points[2]);
    EXPECT_EQ(points[1]->spline(), spline);
    EXPECT_EQ(points[1]->Index(), 1);
    // A point's distance is measured along the curve from its start, so on this straight line it
    // equals the point's z.
    EXPECT_NEAR(points[1]->Distance(), 10.0f, 1e-3f);
    EXPECT_NEAR(points[2]->Distance(), 30.0f, 1e-3f);
    // An empty parent detaches the point from the spline; from then on it has no spline and its
    // index is -1.
    points[1]->transform()->SetParent(Ref<Transform>());
    EXPECT_FALSE(points[1]->spline());
    EXPECT_EQ(points[1]->Index(), -1);
}

TEST_F(SplineTest, DegenerateSplinesReadAsEmptyAtTheirOriginWithOneError) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        float spacing;
        // One error comes from the spline itself. The NaN case expects 2, as the transform reports
        // the refused position as well.
        std::size_t errors = 1;
    };
    // The transform refuses a NaN position with an error of its own, leaving the point where it
    // was made: on top of the first.
    const Case cases[] = {
        {"no control point", {}, 1.0f},
        {"a single control point", {{0, 0, 5}}, 1.0f},
        {"coincident control points", {{0, 0, 5}, {0, 0, 5}}, 1.0f},
        {"a NaN position", {{0, 0, 0}, {nan, 0, 5}}, 1.0f, 2},
        {"sample spacing 0", {{0, 0, 0}, {0, 0, 5}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list lives as long as the fixture, so without this the errors of one case would
        // count in the next.
        problems.clear();
        const Ref<Spline> spline = MakeSpline("Broken", c.points);
        // With a yaw of 90 degrees the object's forward axis is world right, which is the tangent
        // an empty spline has to report below.
        spline->transform()->SetPositionAndRotation({7, 8, 9}, Quaternion::Euler(0, 90, 0));
        spline->SetSampleSpacing(c.spacing);
        EXPECT_TRUE(spline->IsEmpty());
        EXPECT_TRUE(spline->IsInitialized());
        EXPECT_EQ(spline->Length(), 0.0f);
        EXPECT_TRUE(spline->SamplePositions().empty());
        EXPECT_EQ(spline->GetPosition(0.5f), Vector3(7, 8, 9));
        EXPECT_EQ(spline->GetPointAtDistance(1e9f), Vector3(7, 8, 9));
        EXPECT_TRUE(Near(spline->GetTangent(0.5f), Vector3::right));
        EXPECT_EQ(spline->GetNormal(0.5f), Vector3::up);
        const SplineProjection nearest = spline->GetNearestPoint({100, 0, 0});
        EXPECT_EQ(nearest.distance, 0.0f);
        EXPECT_EQ(nearest.position, Vector3(7, 8, 9));
        // The frames, the move and the query after it give the broken spline several occasions to
        // refresh, and the error count must not grow with them.
        Frames(3);
        spline->transform()->SetPosition({1, 2, 3});
        EXPECT_EQ(spline->GetPosition(0.0f), Vector3(1, 2, 3));
        EXPECT_EQ(problems.size(), c.errors) << "one error, however often the broken spline refreshes";
        Object::DestroyImmediate(spline->gameObject());
    }
}

// Each query between the changes matters, because it makes the spline look at its points and so
// notice that it broke or recovered. The good state in between re-arms the report, giving two
// errors for two breaks.
TEST_F(SplineTest, ABrokenSplineThatIsRepairedAndBrokenAgainReportsAgain) {
    const Ref<Spline> spline = MakeSpline("Road", {{0, 0, 0}, {0, 0, 0}});
    EXPECT_TRUE(spline->IsEmpty());
    spline->transform()->GetChild(1)->SetLocalPosition({0, 0, 10});
    EXPECT_NEAR(spline->Length(), 10.0f, 1e-3f);
    spline->transform()->GetChild(1)->SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(spline->IsEmpty());
    EXPECT_EQ(problems.size(), 2u);
}

TEST_F(SplineTest, ProcessorsRunAfterEachRefreshOnTheFreshSamples) {
    const Ref<Spline> spline = Straight("Road", 50.0f);
    const Ref<CountingProcessor> processor = spline->gameObject()->AddComponent<CountingProcessor>();
    processor->SetSpline(spline);
    EXPECT_EQ(processor->refreshes, 1) << "refreshed when it takes its spline";
    EXPECT_NEAR(processor->lengthSeen, 50.0f, 1e-3f);

    spline->transform()->GetChild(2)->SetLocalPosition({0, 0, 80});
    // This query is what triggers the second refresh; moving the point has only marked the spline
    // dirty.
    EXPECT_NEAR(spline->Length(), 80.0f, 1e-3f);
    EXPECT_EQ(processor->refreshes, 2);
    EXPECT_NEAR(processor->lengthSeen, 80.0f, 1e-3f);
    EXPECT_FALSE(processor->dirtySeen);

    Frames(2);
    EXPECT_EQ(processor->refreshes, 2) << "nothing changed, nothing redrawn";
    spline->transform()->SetPosition({0, 5, 0});
    Frames(1);
    EXPECT_EQ(processor->refreshes, 3) << "the spline's late step refreshes without any query";

    processor->SetEnabled(false);
    // Marks the spline dirty and refreshes it by hand, so the unchanged count comes from the
    // disabled processor and not from a refresh that was skipped.
    spline->SetDirty();
    spline->Refresh();
    EXPECT_EQ(processor->refreshes, 3) << "a disabled processor is not called";
}

TEST_F(SplineTest, RentedSamplesAreCopiesThatGoBackToThePool) {
    // The pool is shared by the whole process, so arrays returned earlier would upset the counts
    // below.
    SplineArrayPool::Clear();
    const Ref<Spline> spline = Straight("Road", 10.0f);
    std::vector<Vector3> copy = spline->RentSamplePositions();
    ASSERT_EQ(copy.size(), spline->SamplePositions().size());
    EXPECT_EQ(copy.back(), Vector3(0, 0, 10));
    // Moving a vector hands over its buffer, so the address noted here still identifies the
    // storage after the return.
    const Vector3* storage = copy.data();
    SplineArrayPool::Return(std::move(copy));
    EXPECT_EQ(SplineArrayPool::PooledCount(), 1u);
    // Asks for 5 elements while the returned array held 11 (10 m at one sample per metre, plus the
    // start), so its storage is large enough to serve again.
    const std::vector<Vector3> again = SplineArrayPool::Rent(5);
    EXPECT_EQ(again.data(), storage) << "the returned array's storage is reused";
    EXPECT_EQ(SplineArrayPool::PooledCount(), 0u);
}
