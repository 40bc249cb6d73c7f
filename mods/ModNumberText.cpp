/*
 * Converts 32-bit floats to and from text with std::to_chars and std::from_chars, which ignore the
 * process locale. ParseSingle accepts what FormatSingle writes, including its three words for
 * non-finite values, and also a decimal comma. ShortestDouble goes through the same shortest text
 * to widen a float.
 */
#include "mods/ModNumberText.h"

#include "engine/core/Invariant.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Orvex {

std::string ModNumberText::FormatSingle(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest form of a float needs at most about 15 characters, as in "-1.17549435e-38", so
    // 32 always suffice.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<float> ModNumberText::ParseSingle(std::string_view text) {
    text = Invariant::Trim(text);
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    if (text.empty() || text.size() > 64) return std::nullopt;

    std::string number(text);
    const size_t comma = number.find(',');
    if (comma != std::string::npos) {
        // A comma is a decimal mark only when it is the one mark of the text.
        if (number.find(',', comma + 1) != std::string::npos || number.find('.') != std::string::npos) {
            return std::nullopt;
        }
        // "1,5" becomes "1.5" here, while "1,234.5" and "1,2,3" were refused above.
        number[comma] = '.';
    }
    size_t start = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (number[0] == '+') start = 1;
    // from_chars would also take "inf" and "nan"; only digits, sign, point and exponent are numbers here.
    for (size_t i = start; i < number.size(); ++i) {
        const char c = number[i];
        const bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
        if (!allowed) return std::nullopt;
    }
    float value = 0.0f;
    const char* begin = number.data() + start;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(begin, end, value);
    // Requiring ptr to reach the end refuses trailing characters such as the second point in
    // "1.2.3"; ec refuses values outside the float range, such as "1e50".
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

double ModNumberText::ShortestDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // For 0.6f the buffer holds "0.6", and parsing that as a double gives the double nearest 0.6,
    // where a plain cast would keep the float's rounding error.
    double wide = 0.0;
    std::from_chars(buffer, result.ptr, wide);
    return wide;
}

}  // namespace Orvex
