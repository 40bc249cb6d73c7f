#pragma once
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Color32.h"

namespace Orvex {

// Colour texts to colours and back through one process-wide cache (main thread only).
// Read: "#" and 3, 4, 6 or 8 hex digits (RGB, RGBA, RRGGBB, RRGGBBAA; a short digit stands for itself
// doubled; opaque without alpha). Written: "#" and eight upper-case digits RRGGBBAA, unless the
// colour is already cached under a text, which is then returned as it was read.
class Colors {
public:
    // A colour text and its colour.
    struct OrvexColor {
        std::string hex;
        Color color;
        explicit OrvexColor(std::string_view text);
        operator Color() const { return color; }
        operator const std::string&() const { return hex; }
    };

    static const OrvexColor& CoralRed();   // "#ff3c3c"
    static const OrvexColor& LightCyan();  // "#B2EBF2"

    // The colour of a text, from the cache. A text that does not parse logs one error and reads as
    // opaque white (it is cached like any other).
    static Color GetColorFromPool(std::string_view hexColor);
    static std::string GetHexFromColor(Color color);
    static std::string GetHexFromColor(Color32 color);

    // The parse alone, without the cache; false for a text that is not a colour text.
    static bool TryParseHex(std::string_view text, Color& color);
};

}  // namespace Orvex
