/*
 * Reads the two display settings through Prefs and substitutes usable values. Nothing is written
 * back, so a bad value is replaced and logged again on every read.
 */
#include "foundation/OrientationSettings.h"

#include <cmath>

#include "engine/core/Log.h"
#include "foundation/Prefs.h"

namespace Orvex {

UIWindowOrientation OrientationSettings::StoredOrientation() {
    const int stored = Prefs::Orientation();
    // The range is checked before the cast, so no number outside 0 to 2 becomes an orientation.
    if (stored >= 0 && stored <= 2) return static_cast<UIWindowOrientation>(stored);
    Log::Error("Orientation", "stored orientation {0} is not 0, 1 or 2; using portrait", stored);
    return UIWindowOrientation::Portrait;
}

float OrientationSettings::StoredResolution() {
    const float stored = Prefs::Resolution();
    // There is no upper limit: 2.0 passes unchanged.
    if (std::isfinite(stored) && stored > 0.0f) return stored;
    Log::Error("Orientation", "stored resolution {0} is not a number above 0; using {1}", stored,
               DefaultResolution);
    return DefaultResolution;
}

}  // namespace Orvex
