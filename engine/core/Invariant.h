#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/FormatArgument.h"

// Invariant-culture text: decimal point ".", "," thousands groups, no locale involved anywhere.
//
// - Number text is the shortest text that reads back to the same value ("1500", "0.1", "1E+15").
// - Format("{0} of {1:0.00}", a, b) is composite formatting: "{index[,alignment][:format]}", with
//   "{{" and "}}" for braces. Formats: "0.00", "#,##0", "00", "0.#", "0%" and other custom patterns;
//   standard "F2", "N0", "D2", "X4", "E3", "P1", "G", "R". A malformed format logs one error and
//   keeps the bad item as written.
// - Parse* read numbers with std::from_chars after trimming white space; they never throw.
namespace Invariant {

// Shortest round-trip text of a number.
std::string ToString(float value);
std::string ToString(double value);
std::string ToString(bool value);  // "True" / "False"
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) std::string
    ToString(T value) {
    return std::to_string(value);
}

// Fixed-point text with the given number of decimals ("1.50", "-0.25"); halves of the shortest
// text round away from zero (1.005f gives "1.01"), and a value that rounds to zero has no sign.
std::string Fixed(float value, int decimals);
std::string Fixed(double value, int decimals);
template <typename T>
requires std::is_integral_v<T> std::string Fixed(T value, int decimals) {
    return Fixed(static_cast<double>(value), decimals);
}
// A single value under a format, as "{0:format}" would write it.
std::string FormatValue(const FormatArgument& value, std::string_view format);

// Composite formatting over a list of arguments.
std::string FormatList(std::string_view format, const FormatArgument* arguments, std::size_t count);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(format, nullptr, 0);
    } else {
        const FormatArgument arguments[] = {FormatArgument(args)...};
        return FormatList(format, arguments, sizeof...(Args));
    }
}

// Numbers from text. Integers: optional sign and decimal digits. Floating point: optional sign,
// digits with an optional "." part and exponent, "," groups in the integer part, "NaN",
// "Infinity" and "-Infinity". White space around the number is allowed; anything else fails.
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseLong(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// "true" / "false" in any letter case.
std::optional<bool> ParseBool(std::string_view text);

// ASCII helpers.
std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Splits at every separator; empty pieces are kept.
std::vector<std::string> Split(std::string_view text, char separator);
// Replaces every occurrence of from (non-empty) by to.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

}  // namespace Invariant
