#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/DecimalDigits.h"

// Invariant-culture number formatting by format text: the standard letters ("F2", "N0", "D3", "X4",
// "E2", "P1", "G", "R") and custom patterns of "0", "#", ".", ",", "%", quoted literals and up to
// three ";"-separated sections. Rounding is half away from zero on the shortest round-trip digits.
struct NumberFormat {
    // What is being formatted: the digits plus what the standard letters need to know.
    struct Number {
        DecimalDigits value;
        bool isInteger = false;
        bool isSingle = false;   // a 32-bit float: general text uses its shortest digits
        std::uint64_t bits = 0;  // two's-complement bits of an integer, for "X"
        int integerBytes = 4;    // width of that integer
    };

    // Formats the number by a format text; an empty format gives the general text.
    static std::string Apply(const Number& number, std::string_view format);

    // The general (shortest round-trip) text: "1500", "0.1", "1E+15", "1E-05", "-2.5".
    static std::string General(const DecimalDigits& value);
    // Fixed-point text with the given decimals, optionally with "," thousands groups.
    static std::string Fixed(DecimalDigits value, int decimals, bool grouped);
};
