/*
 * Checks how SplineRenderer copies a spline's samples into a LineRenderer: which samples are kept,
 * what triggers a redraw, and how the working array is borrowed. Navigation() wires the three
 * objects together; a test then changes one of them, lets a frame or Refresh() redraw, and reads
 * the line back. SplineArrayPool is static state shared between tests, so the pool test empties it
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/spline/SplineArrayPool.h"
#include "engine/spline/SplineRenderer.h"
#include "tests/engine/spline/SplineTestSupport.h"

using namespace Splines;

namespace {
struct Drawn {
    Ref<Spline> spline;
    Ref<SplineRenderer> renderer;
    Ref<LineRenderer> line;
};

// A 9 m road with 1 m samples (10 points at z = 0 .. 9) and its navigation line.
Drawn Navigation(Vector2Int offsetRange) {
    Drawn d;
    d.spline = SplineTest::Straight("Road", 9.0f);
    const Ref<GameObject> nav = GameObject::Create("Navigation", d.spline->transform());
    d.line = nav->AddComponent<LineRenderer>();
    d.renderer = nav->AddComponent<SplineRenderer>();
    d.renderer->lineRenderer = d.line;
    d.renderer->offsetRange = offsetRange;
    // Set last because the offset test reads the line without running a frame: the target line and
    // the offsets must already be in place when the spline arrives.
    d.renderer->SetSpline(d.spline);
    return d;
}
}  // namespace

TEST_F(SplineTest, TheLineLeavesOutTheOffsetRangeWhenSomethingIsLeft) {
    struct Case {
        Vector2Int offsetRange;
        int first, count;
        const char* why;
    };
    // With 10 samples, {2, 3} keeps 10 - 2 - 3 = 5 from index 2, while {6, 4} leaves 0 and falls
    // back to all 10. Adding the two huge offsets in 32 bits would wrap to -2 and pass for a small
    // one.
    const Case cases[] = {
        {{0, 0}, 0, 10, "no offsets: the whole line"},
        {{2, 3}, 2, 5, "points 2 to 6"},
        {{6, 4}, 0, 10, "nothing would be left: the whole line"},
        {{9, 0}, 9, 1, "one point left"},
        {{-5, 2}, 0, 8, "a negative offset counts as 0"},
        {{2147483647, 2147483647}, 0, 10, "huge offsets do not overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Drawn d = Navigation(c.offsetRange);
        ASSERT_EQ(d.line->positionCount(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_TRUE(Near(d.line->GetPosition(i), {0, 0, float(c.first + i)})) << i;
        // Navigation is a child of the road, so this removes the renderer and line too before the
        // next row.
        Object::DestroyImmediate(d.spline->gameObject());
    }
}

TEST_F(SplineTest, TheLineIsRedrawnWhenTheSplineMovesAndStaysEmptyForABrokenOne) {
    const Drawn d = Navigation({0, 0});
    d.spline->transform()->SetPosition({100, 0, 0});
    Frames(1);
    EXPECT_TRUE(Near(d.line->GetPosition(0), {100, 0, 0})) << "redrawn by the spline's late step";
    // Neighbouring control points on one spot have no curve, so the old line has to be cleared,
    // not kept.
    d.spline->transform()->GetChild(2)->SetLocalPosition({0, 0, 0});
    d.spline->transform()->GetChild(1)->SetLocalPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(d.line->positionCount(), 0);
}

TEST_F(SplineTest, TheLineIsSwitchedToWorldSpaceWithANotice) {
    std::vector<std::string> notices;
    const int id = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Log) notices.push_back(text);
    });
    const Drawn d = Navigation({0, 0});
    d.line->useWorldSpace = false;
    Frames(1);
    EXPECT_TRUE(d.line->useWorldSpace) << "checked every frame";
    d.line->useWorldSpace = false;
    d.spline->SetDirty();
    d.spline->Refresh();
    EXPECT_TRUE(d.line->useWorldSpace) << "and at every refresh";
    // The listener holds a reference to the local notices, so it must go before that vector does.
    Debug::RemoveListener(id);
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(SplineTest, RedrawingGivesItsArrayBackToThePool) {
    SplineArrayPool::Clear();
    const Drawn d = Navigation({2, 3});
    EXPECT_EQ(SplineArrayPool::PooledCount(), 1u);
    for (int i = 0; i < 5; ++i) {
        d.spline->SetDirty();
        d.spline->Refresh();
    }
    // An array kept by the renderer would leave the pool at 0, and a new one for each redraw would
    // make it grow.
    EXPECT_EQ(SplineArrayPool::PooledCount(), 1u) << "one array, reused by every redraw";
    // Of 10 samples, a range of 5 from index 8 can only supply 8 and 9.
    const std::vector<Vector3> part = SplineRenderer::GetSubArrayRange(d.spline->SamplePositions(), 8, 5);
    EXPECT_EQ(part.size(), 2u) << "the part past the end is left out";
}
