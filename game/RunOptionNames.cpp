/*
 * Converts run options between member values and names by array position. Each function takes the
 * name list as a parameter, so one set of conversions serves time, weather and theme.
 */
#include "game/RunOptionNames.h"

#include "engine/core/Invariant.h"

namespace Orvex {

namespace {

// The position is the value, so "Night" is 2; these lists must keep the order of the enums they
// mirror.
constexpr std::string_view TimeNames[] = {"Realistic", "Day", "Night", "Dawn", "Dusk"};
constexpr std::string_view WeatherNames[] = {"Realistic", "Clear", "Rainy", "Foggy", "Cloudy"};
constexpr std::string_view ThemeNames[] = {"None", "Generic", "Mountain", "City"};

}  // namespace

std::span<const std::string_view> RunOptionNames::Time() {
    return TimeNames;
}
std::span<const std::string_view> RunOptionNames::Weather() {
    return WeatherNames;
}
std::span<const std::string_view> RunOptionNames::Theme() {
    return ThemeNames;
}

std::optional<std::string> RunOptionNames::NameOf(std::span<const std::string_view> names, int value) {
    // Negative values are rejected before the cast to an unsigned index, where they would turn
    // huge.
    if (value < 0 || value >= static_cast<int>(names.size())) return std::nullopt;
    return std::string(names[static_cast<std::size_t>(value)]);
}

std::optional<int> RunOptionNames::ValueOf(std::span<const std::string_view> names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> RunOptionNames::NameOrNumber(std::span<const std::string_view> names,
                                                std::string_view text) {
    // Names are tried first, then numbers: for Time, "Dusk" and "4" both give 4, while "5" gives
    // nothing.
    if (const auto value = ValueOf(names, text)) return value;
    const std::optional<int> number = Invariant::ParseInt(text);
    if (!number || *number < 0 || *number >= static_cast<int>(names.size())) return std::nullopt;
    return number;
}

}  // namespace Orvex
