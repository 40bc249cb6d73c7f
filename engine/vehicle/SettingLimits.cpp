/*
 * Range checks shared by the vehicle settings: each returns true silently, or logs one error and
 * returns false.
 */
#include "engine/vehicle/SettingLimits.h"

#include <cmath>
#include <string>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"

namespace VehiclePhysics::Limits {

bool InRange(float value, float min, float max, std::string_view setting) {
    // Both bounds are inclusive, and isfinite turns away NaN and the infinities.
    if (std::isfinite(value) && value >= min && value <= max) return true;
    Log::Error("Vehicle", "{0}: refused {1}, not a number in [{2}, {3}]", setting,
               std::isnan(value) ? std::string("NaN") : Invariant::ToString(value), min, max);
    return false;
}

bool InRange(int value, int min, int max, std::string_view setting) {
    if (value >= min && value <= max) return true;
    Log::Error("Vehicle", "{0}: refused {1}, not in [{2}, {3}]", setting, value, min, max);
    return false;
}

bool Ratios(const std::vector<float>& ratios, int signRule, std::string_view setting) {
    // The count is tested first, so an oversized list is refused without examining its ratios.
    if (ratios.size() > MaxGears) {
        Log::Error("Vehicle", "{0}: refused {1} ratios, at most {2}", setting, ratios.size(), MaxGears);
        return false;
    }
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        const float r = ratios[i];
        // Zero satisfies every sign rule; -13.8 passes rules 0 and -1 but fails rule 1.
        const bool signOk = signRule == 0 || (signRule > 0 ? r >= 0.0f : r <= 0.0f);
        if (std::isfinite(r) && std::fabs(r) <= MaxRatio && signOk) continue;
        Log::Error("Vehicle", "{0}: refused, ratio {1} ({2}) is not a usable gear ratio", setting, i,
                   std::isnan(r) ? std::string("NaN") : Invariant::ToString(r));
        // Stops at the first bad ratio, which keeps it to one error per list.
        return false;
    }
    // An empty list also ends here and is accepted.
    return true;
}

}  // namespace VehiclePhysics::Limits
