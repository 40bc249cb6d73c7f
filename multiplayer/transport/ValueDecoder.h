#pragma once
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <span>
#include <string>

namespace Orvex::MP {

// Reads command values back from their value regions. Every read stays inside the region: a number
// whose parts run past it, or whose spec byte announces a part of more than 4 bytes, is malformed.
namespace ValueDecoder {

// Largest nesting of JSON arrays and objects accepted in a value.
inline constexpr int MaxJsonDepth = 64;

// One integer number at pos; the fraction bytes a spec byte may announce are neither read nor skipped.
bool ReadInt(std::span<const std::uint8_t> region, std::size_t& pos, std::int32_t& value, std::string& error);

// One float number at pos: integer part + fraction / 10^precision in single precision, then the sign.
bool ReadFloat(std::span<const std::uint8_t> region, std::size_t& pos, int precision, float& value,
               std::string& error);

// Decodes a region by its type. A type without a decoder ("Texture2D", "Material", "Mesh", None) gives
// no value. count is the element count of arrays, 0 otherwise. Returns false with a reason when the
// region is malformed; value and count are then unspecified.
bool Decode(ValueType type, std::span<const std::uint8_t> region, int precision, NetValue& value, int& count,
            std::string& error);

}  // namespace ValueDecoder
}  // namespace Orvex::MP
