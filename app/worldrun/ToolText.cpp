/*
 * Converts between the tool's words and the game's values. Themes go both ways through one table,
 * while times and weathers are only read, each name standing for its position in a list. Names
 * must match exactly, including case.
 */
#include "ToolText.h"

#include "engine/core/Invariant.h"

namespace ToolText {

namespace {

constexpr std::pair<const char*, Orvex::Enums::ChunkTheme> Themes[] = {
    {"None", Orvex::Enums::ChunkTheme::None},
    {"Generic", Orvex::Enums::ChunkTheme::Generic},
    {"Mountain", Orvex::Enums::ChunkTheme::Mountain},
    {"City", Orvex::Enums::ChunkTheme::City},
};

}  // namespace

std::string Point(Vector3 point) {
    return Invariant::Format("{0:0.00},{1:0.00},{2:0.00}", point.x, point.y, point.z);
}

const char* Theme(Orvex::Enums::ChunkTheme theme) {
    for (const auto& [name, value] : Themes)
        if (value == theme) return name;
    // A value that is not in the table also reads "None".
    return "None";
}

std::optional<Orvex::Enums::ChunkTheme> ThemeNamed(std::string_view name) {
    for (const auto& [text, value] : Themes)
        if (name == text) return value;
    return std::nullopt;
}

std::optional<int> TimeNamed(std::string_view name) {
    constexpr const char* names[] = {"Realistic", "Day", "Night", "Dawn", "Dusk"};
    // The index is the result, so the order of the names matters: "Night" gives 2. The bound must
    // match the list's length.
    for (int i = 0; i < 5; ++i)
        if (name == names[i]) return i;
    return std::nullopt;
}

std::optional<int> WeatherNamed(std::string_view name) {
    constexpr const char* names[] = {"Realistic", "Clear", "Rainy", "Foggy", "Cloudy"};
    for (int i = 0; i < 5; ++i)
        if (name == names[i]) return i;
    return std::nullopt;
}

}  // namespace ToolText
