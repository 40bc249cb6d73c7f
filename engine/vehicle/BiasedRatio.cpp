#include "engine/vehicle/BiasedRatio.h"

#include <algorithm>
#include <cmath>

namespace VehiclePhysics {

float BiasedRatio(float ratio, float bias) {
    if (!(ratio > 0.0f)) return 0.0f;
    if (ratio >= 1.0f) return 1.0f;
    // Bias kept inside the open interval so the curve stays defined at both ends.
    const float b = std::isnan(bias) ? 0.5f : std::clamp(bias, 0.001f, 0.999f);
    return ratio / ((1.0f / b - 2.0f) * (1.0f - ratio) + 1.0f);
}

}  // namespace VehiclePhysics
