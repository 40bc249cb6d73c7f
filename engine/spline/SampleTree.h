#pragma once
#include <vector>

#include "engine/core/Vector3.h"

namespace Splines {

// Finds the nearest of a fixed list of points (a curve's samples) through a shallow tree of boxes.
//
// Level 0 boxes each hold Fanout consecutive points, and every higher level's boxes hold Fanout
// boxes of the level below, up to a top level of at most Fanout boxes; points and boxes are padded
// to whole runs so every loop has the same fixed length. Consecutive samples of a
// curve lie close together, so the boxes stay small; a query opens the nearest box first and then
// only the boxes that could still hold a nearer point. Bounds are stored by component, so a node's
// children are measured in one straight loop.
class SampleTree {
public:
    static constexpr int LeafSize = 16;  // points per level-0 box
    static constexpr int Fanout = 8;     // boxes per box above level 0

    void Build(const std::vector<Vector3>& points);
    void Clear();

    // Index of a point nearest to `query`, or -1 when the tree is empty or the query not finite.
    int Nearest(Vector3 query) const;

private:
    struct Level {
        std::vector<float> minX, minY, minZ, maxX, maxY, maxZ;
        int Count() const { return int(minX.size()); }
        void Clear();
        void Add(float x0, float y0, float z0, float x1, float y1, float z1);
    };
    struct Search;
    void VisitChildren(Search& search, int level, int begin) const;
    void VisitNode(Search& search, int level, int node) const;

    std::vector<Level> levels;  // levels[0] boxes the points; the last is the top
    int levelCount = 0;         // levels in use (the vector keeps old ones for their buffers)
    std::vector<float> xs, ys, zs;
};

}  // namespace Splines
