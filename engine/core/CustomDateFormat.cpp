/*
 * Pads numbers with zeros and cuts second fractions to length for the date and time writers.
 */
#include "engine/core/CustomDateFormat.h"

namespace CustomDateFormat {

std::string Padded(std::int64_t value, int width) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return (value < 0 ? "-" : "") + text;
}

std::string FractionDigits(std::int64_t fraction, std::size_t count, bool dropTrailingZeros) {
    // Padding first keeps leading zeros: 500 becomes "0000500", whose first three digits are
    // "000".
    std::string digits = Padded(fraction, 7).substr(0, count > 7 ? 7 : count);
    if (dropTrailingZeros) {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
    }
    return digits;
}

}  // namespace CustomDateFormat
