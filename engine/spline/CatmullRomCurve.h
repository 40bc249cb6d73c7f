#pragma once
#include <vector>

#include "engine/core/Vector3.h"

namespace Splines {

// A centripetal Catmull-Rom curve through a list of points, as one cubic per pair of neighbours.
//
// - The curve passes through every point, in order; an open curve starts at the first and ends at
//   the last, a closed one also joins the last back to the first.
// - Centripetal knots (square root of the chord length) keep the curve free of cusps and loops
//   between close points.
// - A place on the curve is a segment index and a parameter t in [0, 1] inside it.
// - Build refuses (returns false, curve empty) fewer than two points, a closed curve of fewer
//   than three, non-finite coordinates and neighbours closer than MinimumPointGap.
class CatmullRomCurve {
public:
    static constexpr float MinimumPointGap = 1e-3f;  // metres

    bool Build(const std::vector<Vector3>& points, bool closed);
    void Clear() { segments.clear(); }

    int SegmentCount() const { return int(segments.size()); }
    bool IsEmpty() const { return segments.empty(); }

    // Position and first derivative (per unit t) at a place; the segment is clamped to the curve.
    Vector3 Position(int segment, float t) const;
    Vector3 Derivative(int segment, float t) const;

private:
    // P(t) = ((a t + b) t + c) t + d
    struct Cubic {
        Vector3 a, b, c, d;
    };
    const Cubic& SegmentAt(int segment) const;

    std::vector<Cubic> segments;
};

}  // namespace Splines
