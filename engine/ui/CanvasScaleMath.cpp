/*
 * Computes canvas scales from plain numbers, with no state and no access to the screen. A caller
 * may first pass its reference size through TurnedToScreen and give the resulting sides to
 * ScaleWithScreenSize. Sizes or densities that cannot be used give a scale of 1.
 */
#include "engine/ui/CanvasScaleMath.h"

#include <algorithm>
#include <cmath>

namespace CanvasScaleMath {

float ScaleWithScreenSize(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight,
                          ScreenMatchMode mode, float matchWidthOrHeight) {
    // Must come before the divisions and logarithms, which need positive values.
    if (referenceWidth <= 0.0f || referenceHeight <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f) {
        return 1.0f;
    }
    const float ratioX = screenWidth / referenceWidth;
    const float ratioY = screenHeight / referenceHeight;
    switch (mode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Interpolates exponents, not the ratios themselves. Ratios 4 and 1 at match 0.5 give
            // exponents 2 and 0, blended to 1, so the scale is 2, where a plain average would give
            // 2.5.
            const float logWeighted = std::log2(ratioX) + (std::log2(ratioY) - std::log2(ratioX)) * match;
            return std::exp2(logWeighted);
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio leaves the canvas at least as large as the reference on both
            // sides: 1600 x 600 against 800 x 600 gives scale 1. Shrink would give 2, a canvas of
            // 800 x 300 units.
            return std::min(ratioX, ratioY);
        case ScreenMatchMode::Shrink:
            return std::max(ratioX, ratioY);
    }
    return 1.0f;
}

Sides TurnedToScreen(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight) {
    const bool screenWide = screenWidth > screenHeight;
    const bool screenTall = screenHeight > screenWidth;
    const bool referenceWide = referenceWidth > referenceHeight;
    const bool referenceTall = referenceHeight > referenceWidth;
    if ((screenWide && referenceTall) || (screenTall && referenceWide))
        return {referenceHeight, referenceWidth};
    return {referenceWidth, referenceHeight};
}

float ConstantPhysicalSize(float screenDpi, float fallbackDpi, PhysicalUnit unit) {
    const float dpi = screenDpi > 0.0f ? screenDpi : fallbackDpi;
    float perInch = 1.0f;
    switch (unit) {
        case PhysicalUnit::Centimeters:
            perInch = 2.54f;
            break;
        case PhysicalUnit::Millimeters:
            perInch = 25.4f;
            break;
        case PhysicalUnit::Inches:
            perInch = 1.0f;
            break;
        case PhysicalUnit::Points:
            perInch = 72.0f;
            break;
        case PhysicalUnit::Picas:
            perInch = 6.0f;
            break;
    }
    if (dpi <= 0.0f) return 1.0f;
    // At 144 dots per inch, a point is 144 / 72 = 2 pixels.
    return dpi / perInch;
}

}  // namespace CanvasScaleMath
