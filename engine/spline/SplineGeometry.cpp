/*
 * Turns control points into a curve that can be asked for places by distance from its start. Build
 * measures the curve with short chords, then uses that arc-length table to lay samples at equal
 * distances, storing segment, t and position for each. Gap turns a distance into a pair of
 * neighbouring samples; exact queries go through Locate back to the curve, while sampled ones stay
 * on the straight lines between samples. Nearest works the other way, from a point in space to a
 * distance. Build has to succeed before the queries return anything useful.
 */
#include "engine/spline/SplineGeometry.h"

#include <algorithm>
#include <cmath>

namespace Splines {

namespace {

// Arc-length table resolution: chords of a quarter of the sample spacing (at least 16 per
// segment) measure a road bend to well under a millimetre.
constexpr float ChordsPerSpacing = 4.0f;
constexpr int MinimumChords = 16;
// Bounds the table when the spacing is tiny against the segment; the count is clamped as a float,
// so the conversion to int stays in range.
constexpr int MaximumChords = 1 << 16;

// Projects a point, given from a segment's start, onto the segment: the fraction along it,
// clamped to [0, 1].
float ProjectOnSegment(Vector3 fromStart, Vector3 segment) {
    // For example, a point at (3, 1, 0) against a segment (4, 0, 0) gives 12 / 16 = 0.75.
    const float lengthSquared = segment.SqrMagnitude();
    // Two coinciding ends would divide by zero; the start stands for the whole segment.
    if (lengthSquared <= 0.0f) return 0.0f;
    return std::clamp(Vector3::Dot(fromStart, segment) / lengthSquared, 0.0f, 1.0f);
}

}  // namespace

// The arc-length table is left alone here, because Build empties it itself before filling it.
void SplineGeometry::Clear() {
    curve.Clear();
    error.clear();
    length = 0.0f;
    step = 0.0f;
    inverseStep = 0.0f;
    segmentStart.clear();
    samples.clear();
    sampleSegment.clear();
    sampleT.clear();
    gapDirections.clear();
    tree.Clear();
}

// Clears first, since Clear also wipes the error text; a failed build therefore leaves an empty
// geometry plus its reason.
void SplineGeometry::Fail(std::string reason) {
    Clear();
    error = std::move(reason);
}

bool SplineGeometry::Build(const std::vector<Vector3>& points, bool closed, float spacing) {
    Clear();
    if (points.size() < 2) {
        Fail("needs at least two control points, has " + std::to_string(points.size()));
        return false;
    }
    // The negated comparison also rejects NaN, which a plain test for spacing <= 0 would let
    // through.
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        Fail("sample spacing must be a positive number of metres");
        return false;
    }
    if (!curve.Build(points, closed)) {
        Fail(closed && points.size() < 3 ? "a closed spline needs at least three control points"
                                         : "control points must be finite and apart from their neighbours");
        return false;
    }

    // Arc-length table: (distance, segment, t) at every chord end; each segment starts with t = 0
    // at the distance where the previous one ended.
    tableDistance.clear(), tableSegment.clear(), tableT.clear();
    segmentStart.clear();
    double total = 0.0;  // double: thousands of chords are summed
    for (int s = 0; s < curve.SegmentCount(); ++s) {
        const float chord = Vector3::Distance(curve.Position(s, 0.0f), curve.Position(s, 1.0f));
        // With spacing 1, a segment whose ends are 10 apart gets 40 chords; one with ends 2 apart
        // would get 8 and is raised to 16.
        const float wanted = std::ceil(chord * ChordsPerSpacing / spacing);
        const int chords = int(std::clamp(wanted, float(MinimumChords), float(MaximumChords)));
        segmentStart.push_back(float(total));
        Vector3 previous = curve.Position(s, 0.0f);
        // A joint appears twice in the table at the same distance, once as t = 1 of the old
        // segment and once as t = 0 of the new one.
        tableDistance.push_back(float(total)), tableSegment.push_back(s), tableT.push_back(0.0f);
        for (int k = 1; k <= chords; ++k) {
            const float t = float(k) / float(chords);
            const Vector3 p = curve.Position(s, t);
            total += double(Vector3::Distance(previous, p));
            previous = p;
            tableDistance.push_back(float(total)), tableSegment.push_back(s), tableT.push_back(t);
        }
    }
    length = float(total);
    segmentStart.push_back(length);
    if (!std::isfinite(length) || length <= 0.0f) {
        Fail("spline has no length");
        return false;
    }
    const double gaps = std::ceil(double(length) / double(spacing));
    // Compared as doubles before the conversion to int, which a huge count would overflow.
    if (gaps + 1.0 > double(MaxSamples)) {
        Fail("spacing gives more than " + std::to_string(MaxSamples) + " samples");
        return false;
    }

    // Samples at whole steps along the table.
    const int sampleCount = int(gaps) + 1;
    // Stretches the samples evenly over the whole length: length 10 with spacing 3 gives 4 gaps, 5
    // samples and a step of 2.5. A positive length gives at least one gap, so the divisor is never
    // zero.
    step = length / float(sampleCount - 1);
    inverseStep = 1.0f / step;
    samples.reserve(std::size_t(sampleCount));
    // Carried over between samples: the targets only grow, so one pass through the table serves
    // them all.
    std::size_t j = 0;
    for (int k = 0; k < sampleCount; ++k) {
        // The last sample takes the length itself, as the multiplied step may round to slightly
        // less or more.
        const float target = k == sampleCount - 1 ? length : float(k) * step;
        while (j + 2 < tableDistance.size() && tableDistance[j + 1] < target) ++j;
        const float d0 = tableDistance[j], d1 = tableDistance[j + 1];
        const float f = d1 > d0 ? std::clamp((target - d0) / (d1 - d0), 0.0f, 1.0f) : 0.0f;
        const int segment = tableSegment[j + 1];
        // When the pair straddles a joint, the earlier t belongs to the previous segment, so the
        // new segment is entered at 0.
        const float t0 = tableSegment[j] == segment ? tableT[j] : 0.0f;
        const float t = t0 + (tableT[j + 1] - t0) * f;
        samples.push_back(curve.Position(segment, t));
        sampleSegment.push_back(segment);
        sampleT.push_back(t);
    }
    for (std::size_t k = 0; k + 1 < samples.size(); ++k)
        gapDirections.push_back((samples[k + 1] - samples[k]).Normalized());
    tree.Build(samples);
    return true;
}

float SplineGeometry::PointDistance(int index) const {
    if (segmentStart.empty()) return 0.0f;
    // The table holds one entry more than there are segments, the last being the full length;
    // indices beyond either end get 0 or that length.
    return segmentStart[std::size_t(std::clamp(index, 0, int(segmentStart.size()) - 1))];
}

float SplineGeometry::Clamp(float distance) const {
    // Written so that NaN lands on the start, like every other distance outside the curve.
    return distance > 0.0f ? std::min(distance, length) : 0.0f;
}

int SplineGeometry::Gap(float distance, float& fraction) const {
    const float steps = Clamp(distance) * inverseStep;
    // The end of the curve belongs to the last gap with fraction 1. With step 2.5 and 5 samples,
    // distance 6 gives gap 2 and fraction 0.4, and distance 10 gives gap 3 and fraction 1. Needs
    // at least two samples, so callers test IsEmpty first.
    const int gap = std::clamp(int(steps), 0, int(samples.size()) - 2);
    fraction = std::clamp(steps - float(gap), 0.0f, 1.0f);
    return gap;
}

SplineGeometry::Place SplineGeometry::Locate(float distance) const {
    float fraction = 0.0f;
    const int gap = Gap(distance, fraction);
    const float d = Clamp(distance);
    const int firstSegment = sampleSegment[std::size_t(gap)];
    const int lastSegment = sampleSegment[std::size_t(gap + 1)];
    if (firstSegment == lastSegment) {
        const float t0 = sampleT[std::size_t(gap)], t1 = sampleT[std::size_t(gap + 1)];
        // Treats t as linear in distance within one gap.
        return {firstSegment, t0 + (t1 - t0) * fraction};
    }
    // The gap crosses one or more segment ends: find the segment holding d, then interpolate
    // between the known places that bound it.
    int segment = firstSegment;
    while (segment < lastSegment && segmentStart[std::size_t(segment + 1)] <= d) ++segment;
    float lowDistance = segmentStart[std::size_t(segment)], lowT = 0.0f;
    float highDistance = segmentStart[std::size_t(segment + 1)], highT = 1.0f;
    // Narrows the bounds to the samples themselves where they lie inside the segment. With samples
    // at 5 and 7.5 and a joint at 6, distance 5.5 lies halfway from the first sample's t to 1, and
    // 6.5 a third of the way from 0 to the second sample's t.
    if (segment == firstSegment) lowDistance = float(gap) * step, lowT = sampleT[std::size_t(gap)];
    if (segment == lastSegment) highDistance = float(gap + 1) * step, highT = sampleT[std::size_t(gap + 1)];
    const float f = highDistance > lowDistance
                        ? std::clamp((d - lowDistance) / (highDistance - lowDistance), 0.0f, 1.0f)
                        : 0.0f;
    return {segment, lowT + (highT - lowT) * f};
}

Vector3 SplineGeometry::PositionAt(float distance) const {
    if (IsEmpty()) return Vector3::zero;
    const Place place = Locate(distance);
    return curve.Position(place.segment, place.t);
}

Vector3 SplineGeometry::TangentAt(float distance) const {
    if (IsEmpty()) return Vector3::zero;
    const Place place = Locate(distance);
    const Vector3 tangent = curve.Derivative(place.segment, place.t).Normalized();
    // A vanishing derivative has no direction, so the direction of the surrounding gap is used
    // instead.
    return tangent.SqrMagnitude() > 0.0f ? tangent : SampledTangentAt(distance);
}

Vector3 SplineGeometry::SampledPositionAt(float distance) const {
    if (IsEmpty()) return Vector3::zero;
    float fraction = 0.0f;
    const int gap = Gap(distance, fraction);
    return Vector3::LerpUnclamped(samples[std::size_t(gap)], samples[std::size_t(gap + 1)], fraction);
}

Vector3 SplineGeometry::SampledTangentAt(float distance) const {
    if (IsEmpty()) return Vector3::zero;
    float fraction = 0.0f;
    // One direction holds for the whole gap, so the result changes in jumps at the samples; the
    // fraction is not needed.
    return gapDirections[std::size_t(Gap(distance, fraction))];
}

SplineProjection SplineGeometry::Nearest(Vector3 point) const {
    SplineProjection result;
    const int nearest = tree.Nearest(point);
    if (nearest < 0) return result;
    // The nearest point of the polyline lies on one of the two gaps beside the nearest sample.
    float bestDistance = float(nearest) * step;
    Vector3 bestPoint = samples[std::size_t(nearest)];
    // Starting from the sample itself means a gap replaces it only when strictly closer.
    float bestSquared = (bestPoint - point).SqrMagnitude();
    const int firstGap = std::max(nearest - 1, 0);
    // The end samples have a single neighbouring gap: of 5 samples, sample 0 checks gap 0 and
    // sample 4 checks gap 3.
    const int lastGap = std::min(nearest, int(samples.size()) - 2);
    for (int gap = firstGap; gap <= lastGap; ++gap) {
        const Vector3 a = samples[std::size_t(gap)];
        const Vector3 ab = samples[std::size_t(gap) + 1] - a;
        const float f = ProjectOnSegment(point - a, ab);
        const Vector3 onGap = a + ab * f;
        const float squared = (onGap - point).SqrMagnitude();
        if (squared < bestSquared)
            bestSquared = squared, bestDistance = (float(gap) + f) * step, bestPoint = onGap;
    }
    result.distance = std::clamp(bestDistance, 0.0f, length);
    // Samples exist only after a build that found a positive length, so this division is defined.
    result.relative = result.distance / length;
    result.position = bestPoint;
    return result;
}

}  // namespace Splines
