#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Vector3.h"
#include "game/Enums.h"

// How worldrun writes values: points as "x,y,z" with two decimals, flags as true/false, themes
// and their names.
namespace ToolText {

std::string Point(Vector3 point);
inline const char* Flag(bool value) {
    return value ? "true" : "false";
}
const char* Theme(Orvex::Enums::ChunkTheme theme);
std::optional<Orvex::Enums::ChunkTheme> ThemeNamed(std::string_view name);
// The run options Time and Weather by their names, as numbers.
std::optional<int> TimeNamed(std::string_view name);
std::optional<int> WeatherNamed(std::string_view name);

}  // namespace ToolText
