/*
 * Turns integers and binary floats into strings of decimal digits, then rounds and slices those
 * strings. Floats are printed by std::to_chars in scientific form and read back into digits and an
 * exponent, while integers go through std::to_string. Each route, and each rounding that cuts
 * digits, strips trailing zeros and sets pointPosition to 0 when no digit is left. The functions
 * that read out integer and fraction digits rely on that normal form.
 */
#include "engine/core/DecimalDigits.h"

#include <charconv>
#include <cstdlib>

namespace {

// Reads the mantissa digits and exponent of a shortest scientific text such as "-1.2345e+03".
DecimalDigits FromScientific(const char* begin, const char* end) {
    DecimalDigits result;
    const char* p = begin;
    if (p < end && *p == '-') {
        result.negative = true;
        ++p;
    }
    while (p < end && *p != 'e') {
        if (*p >= '0' && *p <= '9') result.digits += *p;
        ++p;
    }
    int exponent = 0;
    if (p < end && *p == 'e') {
        ++p;
        // std::from_chars accepts a leading minus but no plus, so without this skip "e+03" would
        // leave the exponent at 0.
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    // Scientific text has one digit before the point and this form has none, hence the extra one:
    // "1.2345e+03" gives digits 12345 and position 4, which is 1234.5.
    result.pointPosition = exponent + 1;
    while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
    size_t leading = 0;
    while (leading < result.digits.size() && result.digits[leading] == '0') ++leading;
    result.digits.erase(0, leading);
    result.pointPosition -= static_cast<int>(leading);
    // The sign is left alone, so -0.0 ends up with no digits but still negative.
    if (result.digits.empty()) result.pointPosition = 0;
    return result;
}

template <typename T>
DecimalDigits FromFloating(T value) {
    char buffer[64];
    // With no precision given, to_chars writes the fewest digits that read back to the same T, so
    // a float must arrive here as float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (result.ec != std::errc()) return {};
    return FromScientific(buffer, result.ptr);
}

}  // namespace

DecimalDigits DecimalDigits::FromFloat(float value) {
    return FromFloating(value);
}
DecimalDigits DecimalDigits::FromDouble(double value) {
    return FromFloating(value);
}

DecimalDigits DecimalDigits::FromUnsigned(std::uint64_t value) {
    DecimalDigits result;
    result.digits = std::to_string(value);
    // Must be taken before the zeros are stripped: 1200 becomes digits 12 with position 4.
    result.pointPosition = static_cast<int>(result.digits.size());
    while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
    if (result.digits.empty()) result.pointPosition = 0;
    return result;
}

DecimalDigits DecimalDigits::FromSigned(std::int64_t value) {
    // Negate in unsigned arithmetic so that the smallest 64-bit value stays defined.
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1u : static_cast<std::uint64_t>(value);
    DecimalDigits result = FromUnsigned(magnitude);
    result.negative = value < 0;
    return result;
}

void DecimalDigits::RoundAt(int keep) {
    if (keep >= static_cast<int>(digits.size())) return;
    // The cut lies left of the first digit's own place, so the value is under a tenth of the
    // rounding unit: 0.004 to one decimal has position -2 and keep -1.
    if (keep < 0) {
        digits.clear();
        pointPosition = 0;
        return;
    }
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        // Carries through the nines. 9.96 to one decimal keeps 99, which turns to 00, gains a
        // leading 1 and moves the point to give 10. With keep 0 the loop is skipped, so 0.5 rounds
        // to 1.
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            ++pointPosition;
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) pointPosition = 0;
}

void DecimalDigits::RoundToDecimals(int decimals) {
    RoundAt(pointPosition + decimals);
}

void DecimalDigits::RoundToSignificant(int count) {
    RoundAt(count < 1 ? 1 : count);
}

std::string DecimalDigits::IntegerDigits() const {
    if (pointPosition <= 0) return {};
    std::string text = digits.substr(0, static_cast<size_t>(pointPosition));
    // Restores the stripped zeros: digits 12 at position 4 give "1200".
    text.append(static_cast<size_t>(pointPosition) - text.size(), '0');
    return text;
}

std::string DecimalDigits::FractionDigits(int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The index is negative for zeros between the point and the first digit: 0.004 has
        // position -2, so its first two places print as 0.
        const int index = pointPosition + i;
        text += index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
    }
    return text;
}

int DecimalDigits::FractionLength() const {
    const int length = static_cast<int>(digits.size()) - pointPosition;
    return length > 0 ? length : 0;
}
