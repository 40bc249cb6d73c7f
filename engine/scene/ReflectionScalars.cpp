/*
 * Converts numbers and booleans to and from text and JSON, and describes JSON values for error
 * messages. Numbers are written as the shortest text that reads back to the same value; parsing
 * must use up the whole trimmed text and gives an empty optional on failure. NaN and the
 * infinities have fixed spellings shared by the writing and reading functions, which lets them
 * pass through JSON as strings.
 */
#include "engine/scene/ReflectionScalars.h"

#include <charconv>
#include <cmath>
#include <system_error>

std::string DescribeJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::null:
            return "null";
        default: {
            std::string text = json.dump();
            // 37 bytes plus the three dots make 40, the longest text this branch returns.
            if (text.size() > 40) text = text.substr(0, 37) + "...";
            return text;
        }
    }
}

namespace ReflectionText {

namespace {

template <class T>
std::string ShortestText(T value) {
    // Spelled out because std::to_chars writes "nan" and "inf", which are not the names JsonDouble
    // looks for.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    text = Trim(text);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The pointer test refuses trailing characters: "12a" parses as 12 but stops before the end. A
    // number out of range for T sets ec and is refused too.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::string FromDouble(double value) {
    return ShortestText(value);
}
std::string FromFloat(float value) {
    return ShortestText(value);
}

double FloatAsDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    // Goes through text: 0.1f becomes "0.1" and then the double 0.1, where a plain cast would keep
    // the float's rounding error.
    return ParseWhole<double>(ShortestText(value)).value_or(static_cast<double>(value));
}

// The result is a view of the caller's characters, so it must not outlive them.
std::string_view Trim(std::string_view text) {
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Quote(std::string_view text) {
    // Built by appending: g++ 12 warns falsely about "\"" + std::string(...) at -O3.
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

std::optional<double> ToDouble(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    if (trimmed == "NaN") return std::nan("");
    if (trimmed == "Infinity") return HUGE_VAL;
    if (trimmed == "-Infinity") return -HUGE_VAL;
    return ParseWhole<double>(trimmed);
}

std::optional<std::int64_t> ToInt64(std::string_view text) {
    return ParseWhole<std::int64_t>(text);
}

std::optional<std::uint64_t> ToUInt64(std::string_view text) {
    // Any minus sign is refused before parsing, so even "-0" gives nothing.
    if (!Trim(text).empty() && Trim(text).front() == '-') return std::nullopt;
    return ParseWhole<std::uint64_t>(text);
}

std::optional<bool> ToBool(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    if (trimmed == "true" || trimmed == "True" || trimmed == "TRUE" || trimmed == "1") return true;
    if (trimmed == "false" || trimmed == "False" || trimmed == "FALSE" || trimmed == "0") return false;
    return std::nullopt;
}

std::optional<std::int64_t> JsonInt64(const Json& json) {
    if (json.is_number_integer()) {
        // is_number_integer is true for unsigned values as well, and one above INT64_MAX would not
        // fit the result.
        if (json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return json.get<std::int64_t>();
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        // 3.0 gives 3 and 3.5 gives nothing. The limit lies below 2^63, about 9.22e18, so the cast
        // cannot overflow.
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18) {
            return static_cast<std::int64_t>(value);
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> JsonUInt64(const Json& json) {
    if (json.is_number_unsigned()) return json.get<std::uint64_t>();
    // Reached by signed integers and floats: 4.0 gives 4, -1 gives nothing.
    if (const auto value = JsonInt64(json); value && *value >= 0) return static_cast<std::uint64_t>(*value);
    return std::nullopt;
}

std::optional<double> JsonDouble(const Json& json) {
    if (json.is_number()) return json.get<double>();
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        // Other strings are refused, even "1.5", so a quoted number does not count as a number.
        if (text == "NaN" || text == "Infinity" || text == "-Infinity") return ToDouble(text);
    }
    return std::nullopt;
}

Json DoubleToJson(double value) {
    if (std::isfinite(value)) return value;
    // JSON has no literal for NaN or infinity, so these become the strings that JsonDouble
    // accepts.
    return FromDouble(value);
}

}  // namespace ReflectionText
