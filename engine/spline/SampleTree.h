#pragma once
#include <vector>

#include "engine/core/Vector3.h"

namespace Splines {

// Finds the nearest of a fixed list of points: a balanced tree of boxes over runs of consecutive
// points. Consecutive samples of a curve lie close together, so the boxes stay small and a query
// near the curve opens only a few leaves.
class SampleTree {
public:
    void Build(const std::vector<Vector3>& points);
    void Clear();

    // Index of the point nearest to `query` (the lowest index among equals), or -1 when empty.
    int Nearest(Vector3 query) const;

private:
    static constexpr int LeafSize = 8;
    struct Box {
        float minX, minY, minZ, maxX, maxY, maxZ;
    };
    float DistanceSquared(const Box& box, Vector3 p) const;

    // Implicit complete binary tree: node 1 is the root, node n has children 2n and 2n + 1, and
    // the leaves are nodes leafBase .. 2 leafBase - 1; unused leaves hold an empty box.
    std::vector<Box> boxes;
    int leafBase = 0;
    int count = 0;
    // Coordinates by component, so a leaf's points are read as three short runs.
    std::vector<float> xs, ys, zs;
};

}  // namespace Splines
