#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Orvex {

// The member names of the run options the rooms carry as text (time of day, weather, chunk theme),
// indexed by member value, and the reading of a name or a number back into a value.
struct RunOptionNames {
    static std::span<const std::string_view> Time();
    static std::span<const std::string_view> Weather();
    static std::span<const std::string_view> Theme();

    // The member name of `value`, or nothing when it is out of range.
    static std::optional<std::string> NameOf(std::span<const std::string_view> names, int value);
    // The value of a member name; nothing for any other text.
    static std::optional<int> ValueOf(std::span<const std::string_view> names, std::string_view name);
    // A member name or a decimal member value (as the lobby accepts); nothing otherwise.
    static std::optional<int> NameOrNumber(std::span<const std::string_view> names, std::string_view text);
};

}  // namespace Orvex
