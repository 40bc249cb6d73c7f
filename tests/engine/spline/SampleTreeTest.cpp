/*
 * Checks the nearest-point tree against a plain scan of all points, on a winding synthetic road.
 * Sizes from one point to twenty thousand are each built once and queried near the road, and a
 * second test covers distant and NaN queries and a tree that is empty or has been cleared.
 */
#include "engine/spline/SampleTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using Splines::SampleTree;

namespace {

int BruteForceNearest(const std::vector<Vector3>& points, Vector3 query) {
    int best = -1;
    float bestSquared = 0.0f;
    for (int i = 0; i < int(points.size()); ++i) {
        // Squared distances order the same way as distances and save the root.
        const float d = (points[std::size_t(i)] - query).SqrMagnitude();
        // The strict comparison keeps the lowest index on a tie, and an empty list returns -1,
        // like the tree.
        if (best < 0 || d < bestSquared) best = i, bestSquared = d;
    }
    return best;
}

// A winding road: a sine wave in XZ with a climb, one point per metre.
std::vector<Vector3> Road(int count) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i)
        points.push_back({30.0f * std::sin(float(i) * 0.02f), float(i) * 0.05f, float(i)});
    return points;
}

}  // namespace

TEST(SampleTree, FindsTheSameNearestPointAsAFullScan) {
    // Sizes around the leaf size and the padded tree's edges, where an off-by-one would hide points.
    for (const int count : {1, 2, 15, 16, 17, 127, 128, 129, 1001, 2049, 20000}) {
        SCOPED_TRACE("points: " + std::to_string(count));
        const std::vector<Vector3> points = Road(count);
        SampleTree tree;
        tree.Build(points);
        // A fixed seed repeats the same queries for each size and on each run, so a failure can be
        // reproduced.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> jitter(-40.0f, 40.0f);
        for (int q = 0; q < 200; ++q) {
            const Vector3 base = points[std::size_t(q % count)];
            const Vector3 query = base + Vector3(jitter(random), jitter(random) * 0.2f, jitter(random));
            const int found = tree.Nearest(query);
            const int expected = BruteForceNearest(points, query);
            ASSERT_GE(found, 0);
            // Compares distances rather than indices, since two points may be equally near and
            // either is a right answer.
            EXPECT_FLOAT_EQ((points[std::size_t(found)] - query).SqrMagnitude(),
                            (points[std::size_t(expected)] - query).SqrMagnitude());
        }
    }
}

TEST(SampleTree, FarQueriesAndEmptyTrees) {
    SampleTree tree;
    EXPECT_EQ(tree.Nearest({0, 0, 0}), -1) << "an empty tree has no nearest point";
    const std::vector<Vector3> points = Road(100);
    tree.Build(points);
    // The road runs along z from 0 to 99, so its ends are the points 0 and 99.
    EXPECT_EQ(tree.Nearest({0, 0, -1e6f}), 0) << "far before the start";
    EXPECT_EQ(tree.Nearest({0, 5, 1e6f}), 99) << "far past the end";
    EXPECT_EQ(tree.Nearest({NAN, 0, 0}), -1) << "a NaN query finds nothing instead of a wrong point";
    tree.Clear();
    EXPECT_EQ(tree.Nearest({0, 0, 0}), -1);
}
