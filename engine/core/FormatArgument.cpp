/*
 * Renders one captured argument as text. Bools, chars, text, objects and non-finite floats return
 * directly, while other numbers become DecimalDigits and go on to NumberFormat::Apply with the
 * format.
 */
#include "engine/core/FormatArgument.h"

#include <cmath>

#include "engine/core/NumberFormat.h"

std::string FormatArgument::Format(std::string_view format) const {
    NumberFormat::Number number;
    switch (kind) {
        case Kind::Bool:
            return boolean ? "True" : "False";
        case Kind::Char:
            return std::string(1, character);
        case Kind::Text:
            return std::string(text);
        case Kind::Object:
            return formatter(object, format);
        case Kind::Signed:
            number.value = DecimalDigits::FromSigned(signedValue);
            number.isInteger = true;
            // The conversion sign-extends, so an int of -1 sets all 64 bits; integerBytes carries
            // the source width alongside.
            number.bits = static_cast<std::uint64_t>(signedValue);
            number.integerBytes = integerBytes;
            break;
        case Kind::Unsigned:
            number.value = DecimalDigits::FromUnsigned(unsignedValue);
            number.isInteger = true;
            number.bits = unsignedValue;
            number.integerBytes = integerBytes;
            break;
        case Kind::Single:
        case Kind::Double:
            // These have no decimal digits, and FromDouble would turn them into zero, so they must
            // leave first.
            if (std::isnan(floating)) return "NaN";
            if (std::isinf(floating)) return floating > 0 ? "Infinity" : "-Infinity";
            number.isSingle = kind == Kind::Single;
            // Narrowing restores the captured float exactly; the double route would show 0.1f as
            // 0.10000000149011612.
            number.value = number.isSingle ? DecimalDigits::FromFloat(static_cast<float>(floating))
                                           : DecimalDigits::FromDouble(floating);
            break;
    }
    return NumberFormat::Apply(number, format);
}
