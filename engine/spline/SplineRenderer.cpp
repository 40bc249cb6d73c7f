/*
 * Copies a spline's cached samples, less the trimmed ends, into a line renderer. Refresh() forces
 * world space, picks the range, copies it into a pooled array through GetSubArrayRange and hands
 * the points over one by one. LateUpdate() repeats only the world-space check, so the setting is
 * restored between refreshes too.
 */
#include "engine/spline/SplineRenderer.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Reflection.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineArrayPool.h"

namespace Splines {

SplineRenderer::SplineRenderer() {
    SetFrameSteps(FrameSteps::Late);
}

void SplineRenderer::Reflect(TypeBuilder<SplineRenderer>& type) {
    type.Base<SplineProcessor>()
        .Field("lineRenderer", &SplineRenderer::lineRenderer)
        .Field("offsetRange", &SplineRenderer::offsetRange);
}

void SplineRenderer::LateUpdate() {
    EnsureWorldSpace();
}

void SplineRenderer::EnsureWorldSpace() {
    if (!lineRenderer || lineRenderer->useWorldSpace) return;
    lineRenderer->useWorldSpace = true;
    Log::Info("SplineRenderer",
              "\"" + name() + "\": switched the line renderer to world-space positions, which it requires");
}

std::vector<Vector3> SplineRenderer::GetSubArrayRange(const std::vector<Vector3>& source, int start,
                                                      int length) {
    // The end is measured from the clamped start and cut at the source's size: with 10 positions,
    // start 8 and length 5 give the range 8 to 10, two positions.
    const int begin = std::clamp(start, 0, int(source.size()));
    const int end = std::clamp(begin + std::max(length, 0), begin, int(source.size()));
    std::vector<Vector3> part = SplineArrayPool::Rent(std::size_t(end - begin));
    std::copy(source.begin() + begin, source.begin() + end, part.begin());
    return part;
}

void SplineRenderer::Refresh() {
    const Ref<Spline> processed = spline();
    if (!processed) return;
    EnsureWorldSpace();
    if (!lineRenderer) return;
    if (!processed->IsInitialized() || processed->IsDirty()) {
        // Drops the points of an earlier refresh, so no outdated line stays visible.
        lineRenderer->SetPositionCount(0);
        return;
    }
    const std::vector<Vector3>& samples = processed->SamplePositions();
    const int count = int(samples.size());
    const int skipStart = std::max(offsetRange.x, 0);
    const int skipEnd = std::max(offsetRange.y, 0);
    // Summed in 64 bits so two huge offsets cannot overflow. With 10 samples, offsets 3 and 2 draw
    // samples 3 to 7; offsets 6 and 4 would leave none, so all 10 are drawn.
    const bool trimmed = (skipStart != 0 || skipEnd != 0) && std::int64_t(skipStart) + skipEnd < count;
    std::vector<Vector3> drawn = trimmed ? GetSubArrayRange(samples, skipStart, count - skipStart - skipEnd)
                                         : GetSubArrayRange(samples, 0, count);
    lineRenderer->SetPositionCount(int(drawn.size()));
    for (int i = 0; i < int(drawn.size()); ++i) lineRenderer->SetPosition(i, drawn[std::size_t(i)]);
    SplineArrayPool::Return(std::move(drawn));
}

}  // namespace Splines
