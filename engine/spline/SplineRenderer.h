#pragma once
#include <vector>

#include "engine/core/Vector2Int.h"
#include "engine/core/Vector3.h"
#include "engine/spline/SplineProcessor.h"

class LineRenderer;

template <class T>
class TypeBuilder;

namespace Splines {

// Draws its spline as a line through the cached samples, on a line renderer in world space.
//
// - offsetRange leaves sample points out: x at the start and y at the end, when either is set and
//   together they leave at least one point; otherwise the whole line is drawn. Negative values
//   count as 0.
// - A spline that is not initialised or is dirty draws no points.
// - The line renderer must use world space; each frame and at each refresh the renderer switches
//   it on if needed and logs a notice.
class SplineRenderer : public SplineProcessor {
public:
    SplineRenderer();

    static void Reflect(TypeBuilder<SplineRenderer>& type);

    void Refresh() override;
    void LateUpdate() override;

    // A copy of `length` positions of `source` starting at `start`, in an array rented from
    // SplineArrayPool; the part outside `source` is left out.
    static std::vector<Vector3> GetSubArrayRange(const std::vector<Vector3>& source, int start, int length);

    Ref<LineRenderer> lineRenderer;
    Vector2Int offsetRange;  // sample points left out at the start (x) and at the end (y)

private:
    void EnsureWorldSpace();
};

}  // namespace Splines
