#include "engine/spline/SampleTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Splines {

namespace {
constexpr float Infinity = std::numeric_limits<float>::infinity();
// Distance from q to the interval [lo, hi] along one axis, without a branch: at most one of the
// two gaps is positive, and (g + |g|) / 2 is a gap's positive part. Plain arithmetic, so the
// fixed-length loops over boxes become vector instructions.
inline float Gap(float lo, float hi, float q) {
    const float below = lo - q, above = q - hi;
    return 0.5f * ((below + std::fabs(below)) + (above + std::fabs(above)));
}
}  // namespace

struct SampleTree::Search {
    float qx, qy, qz;
    float best = Infinity;
    int bestIndex = -1;
};

void SampleTree::Level::Clear() {
    minX.clear(), minY.clear(), minZ.clear(), maxX.clear(), maxY.clear(), maxZ.clear();
}

void SampleTree::Level::Add(float x0, float y0, float z0, float x1, float y1, float z1) {
    minX.push_back(x0), minY.push_back(y0), minZ.push_back(z0);
    maxX.push_back(x1), maxY.push_back(y1), maxZ.push_back(z1);
}

void SampleTree::Clear() {
    for (Level& level : levels) level.Clear();
    levelCount = 0;
    xs.clear(), ys.clear(), zs.clear();
}

void SampleTree::Build(const std::vector<Vector3>& points) {
    Clear();
    if (points.empty()) return;
    for (const Vector3& p : points) xs.push_back(p.x), ys.push_back(p.y), zs.push_back(p.z);
    // Padding to whole runs: a point at infinity is never the nearest.
    while (xs.size() % LeafSize != 0) xs.push_back(Infinity), ys.push_back(Infinity), zs.push_back(Infinity);

    auto level = [&](int index) -> Level& {
        if (int(levels.size()) <= index) levels.resize(std::size_t(index) + 1);
        return levels[std::size_t(index)];
    };
    // Level 0: a box per run of points.
    const int count = int(points.size());
    for (int begin = 0; begin < count; begin += LeafSize) {
        const int end = std::min(count, begin + LeafSize);
        float b[6] = {Infinity, Infinity, Infinity, -Infinity, -Infinity, -Infinity};
        for (int i = begin; i < end; ++i) {
            const std::size_t k = std::size_t(i);
            b[0] = std::min(b[0], xs[k]), b[1] = std::min(b[1], ys[k]), b[2] = std::min(b[2], zs[k]);
            b[3] = std::max(b[3], xs[k]), b[4] = std::max(b[4], ys[k]), b[5] = std::max(b[5], zs[k]);
        }
        level(0).Add(b[0], b[1], b[2], b[3], b[4], b[5]);
    }
    // Higher levels until the top holds at most Fanout boxes.
    levelCount = 1;
    while (levels[std::size_t(levelCount - 1)].Count() > Fanout) {
        Level& above = level(levelCount);
        const Level& below = levels[std::size_t(levelCount - 1)];
        for (int begin = 0; begin < below.Count(); begin += Fanout) {
            const int end = std::min(below.Count(), begin + Fanout);
            float b[6] = {Infinity, Infinity, Infinity, -Infinity, -Infinity, -Infinity};
            for (int i = begin; i < end; ++i) {
                const std::size_t k = std::size_t(i);
                b[0] = std::min(b[0], below.minX[k]), b[1] = std::min(b[1], below.minY[k]);
                b[2] = std::min(b[2], below.minZ[k]), b[3] = std::max(b[3], below.maxX[k]);
                b[4] = std::max(b[4], below.maxY[k]), b[5] = std::max(b[5], below.maxZ[k]);
            }
            above.Add(b[0], b[1], b[2], b[3], b[4], b[5]);
        }
        ++levelCount;
    }
    // Padding to whole runs of boxes: an empty box is infinitely far away.
    for (int i = 0; i < levelCount; ++i) {
        Level& padded = levels[std::size_t(i)];
        while (padded.Count() % Fanout != 0)
            padded.Add(Infinity, Infinity, Infinity, -Infinity, -Infinity, -Infinity);
    }
}

int SampleTree::Nearest(Vector3 query) const {
    if (levelCount == 0 || !std::isfinite(query.x) || !std::isfinite(query.y) || !std::isfinite(query.z))
        return -1;
    Search search{query.x, query.y, query.z};
    VisitChildren(search, levelCount - 1, 0);
    return search.bestIndex;
}

void SampleTree::VisitChildren(Search& search, int levelIndex, int begin) const {
    const Level& level = levels[std::size_t(levelIndex)];
    const float* minX = level.minX.data() + begin;
    const float* minY = level.minY.data() + begin;
    const float* minZ = level.minZ.data() + begin;
    const float* maxX = level.maxX.data() + begin;
    const float* maxY = level.maxY.data() + begin;
    const float* maxZ = level.maxZ.data() + begin;
    // Squared distance from the query to each box (0 inside it).
    float bounds[Fanout];
    for (int i = 0; i < Fanout; ++i) {
        const float dx = Gap(minX[i], maxX[i], search.qx);
        const float dy = Gap(minY[i], maxY[i], search.qy);
        const float dz = Gap(minZ[i], maxZ[i], search.qz);
        bounds[i] = dx * dx + dy * dy + dz * dz;
    }
    // The nearest box first: it usually holds the answer, and its distance prunes the rest.
    int first = 0;
    for (int i = 1; i < Fanout; ++i) first = bounds[i] < bounds[first] ? i : first;
    VisitNode(search, levelIndex, begin + first);
    for (int i = 0; i < Fanout; ++i)
        if (i != first && bounds[i] < search.best) VisitNode(search, levelIndex, begin + i);
}

void SampleTree::VisitNode(Search& search, int levelIndex, int node) const {
    if (levelIndex > 0) {
        VisitChildren(search, levelIndex - 1, node * Fanout);
        return;
    }
    const int begin = node * LeafSize;
    const float* x = xs.data() + begin;
    const float* y = ys.data() + begin;
    const float* z = zs.data() + begin;
    float distances[LeafSize];
    for (int i = 0; i < LeafSize; ++i) {
        const float dx = x[i] - search.qx, dy = y[i] - search.qy, dz = z[i] - search.qz;
        distances[i] = dx * dx + dy * dy + dz * dz;
    }
    for (int i = 0; i < LeafSize; ++i) {
        if (distances[i] < search.best) search.best = distances[i], search.bestIndex = begin + i;
    }
}

}  // namespace Splines
