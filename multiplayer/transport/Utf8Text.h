#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace Orvex::MP {

// Text received from a peer as UTF-8: invalid sequences become U+FFFD, as a standard decoder reads
// them, so what the codec hands on is always valid UTF-8 (JSON writers downstream rely on it).
std::string Utf8Sanitize(std::span<const std::uint8_t> bytes);
// The same into an existing text, whose capacity is reused.
void Utf8SanitizeInto(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace Orvex::MP
