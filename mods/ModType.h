#pragma once
#include <optional>
#include <string_view>

namespace Orvex {

// The kind of tree a mod file carries; files hold the member name ("Vehicle"), settings the number.
enum class ModType { Vehicle = 0, Trailer = 1, TrafficVehicle = 2, TrafficTrailer = 3, Map = 4 };

// The member name written into ModMain::modType.
std::string_view ModTypeName(ModType type);
// The member of that exact name (case-sensitive), or nothing.
std::optional<ModType> ParseModType(std::string_view name);

}  // namespace Orvex
