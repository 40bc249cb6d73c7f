/*
 * Formats a double as fixed-point text through std::to_chars, with decimals clamped to 0 to 30.
 */
#include "engine/core/Text.h"

#include <charconv>
#include <cmath>

namespace Text {

std::string Fixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 30) decimals = 30;
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The largest double has 309 integer digits; with sign, point and 30 decimals that is 341
    // characters.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0";
    std::string text(buffer, result.ptr);
    // "-0.00" reads as zero.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace Text
