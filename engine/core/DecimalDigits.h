#pragma once
#include <cstdint>
#include <string>

// A number as decimal digits: value = (negative ? -1 : 1) * 0.d1d2d3... * 10^pointPosition.
// The working form of the invariant number formatter: floats enter as their shortest round-trip
// digits, so formatting rounds what the player would read, not the binary noise behind it.
struct DecimalDigits {
    bool negative = false;
    std::string digits;     // no leading or trailing zeros; empty for zero
    int pointPosition = 0;  // how many digits stand before the decimal point

    static DecimalDigits FromFloat(float value);
    static DecimalDigits FromDouble(double value);
    static DecimalDigits FromSigned(std::int64_t value);
    static DecimalDigits FromUnsigned(std::uint64_t value);

    bool IsZero() const { return digits.empty(); }
    // Rounds half away from zero to the given number of digits after the decimal point.
    void RoundToDecimals(int decimals);
    // Rounds half away from zero to the given number of significant digits.
    void RoundToSignificant(int count);
    // Multiplies by 10^power.
    void Shift(int power) {
        if (!IsZero()) pointPosition += power;
    }

    // The digits before the decimal point ("" when the integer part is zero).
    std::string IntegerDigits() const;
    // The first count digits after the decimal point, padded with zeros.
    std::string FractionDigits(int count) const;
    // How many digits after the decimal point are significant.
    int FractionLength() const;

private:
    void RoundAt(int keep);
};
