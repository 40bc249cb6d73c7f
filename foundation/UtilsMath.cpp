/*
 * Tests layer bits, rescales numbers, wraps angles and shapes progress values; apart from the
 * random helpers, each result depends only on the arguments. The generator is one process-wide
 * object, so every draw moves it on for all users, including Shuffle when it is given no seed.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Guid.h"
#include "foundation/Utils.h"

namespace Orvex {

namespace {
constexpr float Pi = 3.1415927f;
}  // namespace

SystemRandom& Utils::systemRandom() {
    static auto& random = *new SystemRandom();
    return random;
}

bool Utils::ContainsLayer(LayerMask mask, int layer) {
    // The shift count is taken modulo 32 (as a mask of its low five bits), so negative layers
    // never shift by a negative count.
    const auto bits = static_cast<std::uint32_t>(mask.value);
    // Layer 33 gives 33 & 31 = 1, so it tests the same bit as layer 1.
    const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(layer) & 31u);
    return (bits | bit) == bits;
}

float Utils::ScaleRange(float currentValue, float oldMinValue, float oldMaxValue, float newMinValue,
                        float newMaxValue) {
    // The result is not clamped: 15 taken from 0..10 to 0..100 gives 150. The old bounds must
    // differ, because their distance is the divisor.
    return (currentValue - oldMinValue) / (oldMaxValue - oldMinValue) * (newMaxValue - newMinValue) +
           newMinValue;
}

float Utils::FixRotationDegrees(float degrees, RotationRange rotationRange) {
    if (rotationRange == RotationRange::ZeroTo360) {
        // Ceil leaves a value above -360 and up to 0: 450 becomes 450 - 720 = -270 and then 90,
        // while 360 becomes 0.
        float result = degrees - 360.0f * std::ceil(degrees / 360.0f);
        if (result < 0.0f) result += 360.0f;
        return result;
    }
    const float shifted = degrees + 180.0f;
    // 270 shifts to 450, wraps to 90 and ends as -90; 180 ends as -180. The clamp keeps rounding
    // errors inside the range.
    const float wrapped = std::clamp(shifted - 360.0f * std::floor(shifted / 360.0f), 0.0f, 360.0f);
    return wrapped - 180.0f;
}

float Utils::Easing(float input, Easings easingMethod) {
    const float x = input > 0.0f ? std::min(input, 1.0f) : 0.0f;  // NaN reads as 0
    switch (easingMethod) {
        case Easings::EaseInSine:
            return 1.0f - std::cos(x * Pi / 2.0f);
        case Easings::EaseOutSine:
            return std::sin(x * Pi / 2.0f);
        case Easings::EaseInCubic:
            return x * x * x;
        case Easings::EaseOutCubic: {
            if (x < 0.5f) return 4.0f * x * x * x;
            const float t = 2.0f - 2.0f * x;
            return 1.0f - t * t * t / 2.0f;
        }
        case Easings::EaseInCirc:
            return 1.0f - std::sqrt(1.0f - x * x);
        case Easings::EaseOutCirc:
            return std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f));
        case Easings::EaseInExpo:
            // Without the test for 0 the curve would start at 2^-10, about 0.001.
            return x == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * x - 10.0f);
        case Easings::EaseOutExpo:
            return x == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * x);
        case Easings::EaseInBack:
            // Dips below 0 before it rises: x = 0.5 gives 0.25 * (1.35079 - 1.70158), about
            // -0.088.
            return x * x * (2.70158f * x - 1.70158f);
        case Easings::EaseOutBack: {
            // Both powers in double precision, then converted (t * t is exact in double).
            const double t = double(x - 1.0f);
            return 1.0f + 2.70158f * float(t * t * t) + 1.70158f * float(t * t);
        }
        case Easings::Linear:
        default:
            return x;
    }
}

std::string Utils::RandomGUID() {
    return Guid::NewGuid().ToString();
}

}  // namespace Orvex
