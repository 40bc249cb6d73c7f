#include "engine/spline/SampleTree.h"

#include <algorithm>
#include <limits>

namespace Splines {

namespace {
constexpr float Infinity = std::numeric_limits<float>::infinity();
}  // namespace

void SampleTree::Clear() {
    boxes.clear();
    xs.clear(), ys.clear(), zs.clear();
    leafBase = 0;
    count = 0;
}

void SampleTree::Build(const std::vector<Vector3>& points) {
    Clear();
    count = int(points.size());
    if (count == 0) return;
    xs.reserve(points.size()), ys.reserve(points.size()), zs.reserve(points.size());
    for (const Vector3& p : points) xs.push_back(p.x), ys.push_back(p.y), zs.push_back(p.z);

    const int leaves = (count + LeafSize - 1) / LeafSize;
    leafBase = 1;
    while (leafBase < leaves) leafBase *= 2;
    const Box empty{Infinity, Infinity, Infinity, -Infinity, -Infinity, -Infinity};
    boxes.assign(std::size_t(2 * leafBase), empty);
    for (int leaf = 0; leaf < leaves; ++leaf) {
        Box& box = boxes[std::size_t(leafBase + leaf)];
        const int end = std::min(count, (leaf + 1) * LeafSize);
        for (int i = leaf * LeafSize; i < end; ++i) {
            box.minX = std::min(box.minX, xs[std::size_t(i)]),
            box.maxX = std::max(box.maxX, xs[std::size_t(i)]);
            box.minY = std::min(box.minY, ys[std::size_t(i)]),
            box.maxY = std::max(box.maxY, ys[std::size_t(i)]);
            box.minZ = std::min(box.minZ, zs[std::size_t(i)]),
            box.maxZ = std::max(box.maxZ, zs[std::size_t(i)]);
        }
    }
    for (int node = leafBase - 1; node >= 1; --node) {
        const Box& a = boxes[std::size_t(2 * node)];
        const Box& b = boxes[std::size_t(2 * node + 1)];
        boxes[std::size_t(node)] = {std::min(a.minX, b.minX), std::min(a.minY, b.minY),
                                    std::min(a.minZ, b.minZ), std::max(a.maxX, b.maxX),
                                    std::max(a.maxY, b.maxY), std::max(a.maxZ, b.maxZ)};
    }
}

float SampleTree::DistanceSquared(const Box& box, Vector3 p) const {
    const float dx = std::max({box.minX - p.x, p.x - box.maxX, 0.0f});
    const float dy = std::max({box.minY - p.y, p.y - box.maxY, 0.0f});
    const float dz = std::max({box.minZ - p.z, p.z - box.maxZ, 0.0f});
    return dx * dx + dy * dy + dz * dz;
}

int SampleTree::Nearest(Vector3 query) const {
    if (count == 0) return -1;
    struct Pending {
        int node;
        float bound;
    };
    // Depth is log2 of the leaf count (at most 31), and each level leaves at most one entry behind.
    Pending stack[64];
    int top = 0;
    stack[top++] = {1, 0.0f};
    float best = Infinity;
    int bestIndex = -1;
    while (top > 0) {
        const Pending pending = stack[--top];
        if (pending.bound > best) continue;
        if (pending.node >= leafBase) {
            const int begin = (pending.node - leafBase) * LeafSize;
            const int end = std::min(count, begin + LeafSize);
            for (int i = begin; i < end; ++i) {
                const float dx = xs[std::size_t(i)] - query.x;
                const float dy = ys[std::size_t(i)] - query.y;
                const float dz = zs[std::size_t(i)] - query.z;
                const float d = dx * dx + dy * dy + dz * dz;
                if (d < best || (d == best && i < bestIndex)) best = d, bestIndex = i;
            }
            continue;
        }
        const int left = 2 * pending.node;
        const float leftBound = DistanceSquared(boxes[std::size_t(left)], query);
        const float rightBound = DistanceSquared(boxes[std::size_t(left + 1)], query);
        // The nearer child goes on top, so it is searched first and tightens the bound.
        if (leftBound <= rightBound) {
            if (rightBound <= best) stack[top++] = {left + 1, rightBound};
            if (leftBound <= best) stack[top++] = {left, leftBound};
        } else {
            if (leftBound <= best) stack[top++] = {left, leftBound};
            if (rightBound <= best) stack[top++] = {left + 1, rightBound};
        }
    }
    return bestIndex;
}

}  // namespace Splines
