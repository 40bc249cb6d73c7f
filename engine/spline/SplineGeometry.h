#pragma once
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/spline/CatmullRomCurve.h"
#include "engine/spline/SampleTree.h"

namespace Splines {

// A place on a curve found by a nearest-point query.
struct SplineProjection {
    float relative = 0.0f;  // 0 at the start, 1 at the end
    float distance = 0.0f;  // metres from the start along the curve
    Vector3 position;       // the point found, world space (on the sample polyline, see Nearest)
};

// The measured form of a spline: its curve through the control points, the curve's length, and
// samples at a fixed spacing along it with both ends included.
//
// - Distances run from 0 at the first control point to Length() at the end (the last control
//   point, or the first again on a closed curve). Every query clamps its distance to that range.
// - Samples are evenly spaced: the spacing asked for, shortened so that a whole number of gaps
//   fits the length.
// - Build refuses fewer than two points, coincident neighbours, non-finite values, a spacing that
//   is not positive and more than MaxSamples samples; the geometry is then empty, Error() says
//   why, and queries give the zero vector and distance 0.
// - Buffers are kept between builds, so rebuilding a curve of the same size allocates nothing.
class SplineGeometry {
public:
    static constexpr int MaxSamples = 1 << 18;

    bool Build(const std::vector<Vector3>& points, bool closed, float spacing);
    void Clear();

    bool IsEmpty() const { return samples.empty(); }
    const std::string& Error() const { return error; }
    float Length() const { return length; }
    float SampleStep() const { return step; }
    const std::vector<Vector3>& Samples() const { return samples; }
    // Distance along the curve of control point `index` (clamped to the points built from).
    float PointDistance(int index) const;

    // On the curve itself.
    Vector3 PositionAt(float distance) const;
    Vector3 TangentAt(float distance) const;  // unit length
    // On the polyline through the samples (cheaper, within millimetres of the curve at 1 m spacing).
    Vector3 SampledPositionAt(float distance) const;
    Vector3 SampledTangentAt(float distance) const;

    // The point of the sample polyline nearest to `point`, its distance taken along the curve. The
    // polyline strays from the curve by at most spacing^2 / (8 radius): under 5 mm at 1 m spacing
    // in a bend of 25 m radius.
    SplineProjection Nearest(Vector3 point) const;

private:
    struct Place {
        int segment;
        float t;
    };
    float Clamp(float distance) const;
    Place Locate(float distance) const;
    // Index of the sample gap holding `distance` and the fraction of the way across it.
    int Gap(float distance, float& fraction) const;
    void Fail(std::string reason);

    CatmullRomCurve curve;
    std::string error;
    float length = 0.0f;
    float step = 0.0f;
    float inverseStep = 0.0f;
    std::vector<float> segmentStart;  // distance at the start of each segment, plus the length
    std::vector<Vector3> samples;
    std::vector<int> sampleSegment;
    std::vector<float> sampleT;
    std::vector<Vector3> gapDirections;  // unit direction from each sample to the next
    SampleTree tree;
    // Arc-length table of the last build, kept for its buffers.
    std::vector<float> tableDistance;
    std::vector<int> tableSegment;
    std::vector<float> tableT;
};

}  // namespace Splines
