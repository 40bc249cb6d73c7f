#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Orvex {

// Decimal text of the 32-bit floats in mod files.
// Written in the invariant form, shortest text that reads back to the same float ("1500", "0.1").
// Read in either decimal form, "." or ",", so a file written on a device with a decimal comma
// still reads back everywhere.
class ModNumberText {
public:
    static std::string FormatSingle(float value);
    // The number, or nothing when the text is not one decimal number ("1.5", "1,5", "-2e3",
    // "Infinity", "-Infinity", "NaN"); surrounding white space is allowed, grouping marks are not.
    static std::optional<float> ParseSingle(std::string_view text);
    // The double whose shortest text equals the float's, so a JSON writer that prints doubles
    // prints "0.6" for 0.6f and not 0.60000002384185791.
    static double ShortestDouble(float value);
};

}  // namespace Orvex
