#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex::MP {

// Reads hexadecimal captures: one byte run per non-empty line ("#" starts a comment). Bytes are pairs
// of hex digits, optionally "0x"-prefixed, separated by spaces or commas or written together
// ("3F00 00"). Returns nothing, with the line and reason in error, for any other character.
std::optional<std::vector<std::vector<std::uint8_t>>> ParseHexRuns(std::string_view text, std::string& error);

}  // namespace Orvex::MP
