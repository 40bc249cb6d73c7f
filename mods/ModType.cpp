/*
 * Converts mod kinds to names and back by scanning one table, so both directions agree and a new
 * kind needs a single row.
 */
#include "mods/ModType.h"

#include <utility>

namespace Orvex {

namespace {
constexpr std::pair<std::string_view, ModType> ModTypeNames[] = {
    {"Vehicle", ModType::Vehicle},
    {"Trailer", ModType::Trailer},
    {"TrafficVehicle", ModType::TrafficVehicle},
    {"TrafficTrailer", ModType::TrafficTrailer},
    {"Map", ModType::Map},
};
}  // namespace

std::string_view ModTypeName(ModType type) {
    for (const auto& [name, value] : ModTypeNames) {
        if (value == type) return name;
    }
    // A value without a row, such as 9 cast to ModType, gives an empty view.
    return {};
}

std::optional<ModType> ParseModType(std::string_view name) {
    for (const auto& [text, value] : ModTypeNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

}  // namespace Orvex
