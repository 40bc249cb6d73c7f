#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvex::MP::Legacy {

// Number and byte helpers of the packet format: byte counts, number spec bytes, float parts,
// little-endian fields, denied byte values and byte searches. Pure functions, safe on any thread.
namespace WireNumbers {

inline constexpr int MaxPacketBytes = 65535;
inline constexpr int MaxIdWidth = 4;
inline constexpr int MaxFloatPrecision = 7;

// 10^p for p = 0..7: the fraction multipliers and divisors.
inline constexpr std::int32_t DecimalLength[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Little-endian place values of Byte2Int32.
inline constexpr std::uint32_t Byte2Int32Multiplier[4] = {1u, 256u, 65536u, 16777216u};

// The 19 byte values kept out of packet length low bytes, separators and assigned command ids,
// in their table order: 240 to 255, 0, 1, 13.
inline constexpr std::uint8_t BlockFirstByte[19] = {240, 241, 242, 243, 244, 245, 246, 247, 248, 249,
                                                    250, 251, 252, 253, 254, 255, 0,   1,   13};

constexpr bool DeniedFirstByteCheck(std::uint8_t b) {
    return b >= 240 || b == 0 || b == 1 || b == 13;
}

// The magnitude of n as an unsigned value; the smallest integer gives 2^31.
constexpr std::uint32_t Magnitude(std::int32_t n) {
    return n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
}

// Least number of bytes holding the magnitude: 0 for 0, else 1 to 4.
constexpr int ByteCount(std::uint32_t magnitude) {
    return magnitude == 0           ? 0
           : magnitude <= 0xFFu     ? 1
           : magnitude <= 0xFFFFu   ? 2
           : magnitude <= 0xFFFFFFu ? 3
                                    : 4;
}
constexpr int NumberByteRequiredCalc(std::int32_t n) {
    return ByteCount(Magnitude(n));
}

// The byte count of the little-endian value of up to 4 bytes.
int NumberByteRequiredCalc(std::span<const std::uint8_t> bytes);

// abs(x) truncated toward zero, saturating at 2147483647; NaN gives 0.
inline std::int32_t Number2Int(float x) {
    const float a = x < 0.0f ? -x : x;
    if (!(a == a)) return 0;
    if (a >= 2147483648.0f) return 2147483647;
    return static_cast<std::int32_t>(a);
}

// (abs(x) - Number2Int(x)) * 10^p truncated toward zero, in single precision. Magnitudes of 2^31 or
// more have no representable fraction and give 0. A precision outside 0..7 is taken as the nearest.
inline std::int32_t Number2Fraction2Int(float x, int precision) {
    const float a = x < 0.0f ? -x : x;
    if (!(a < 2147483648.0f)) return 0;  // NaN, infinities and magnitudes without an integer part
    const int p = precision < 0 ? 0 : precision > MaxFloatPrecision ? MaxFloatPrecision : precision;
    return static_cast<std::int32_t>((a - static_cast<float>(static_cast<std::int32_t>(a))) *
                                     static_cast<float>(DecimalLength[p]));
}

// x cut toward zero to p decimals, in single precision (p 0..7).
float FloatFormatter(float x, int precision);

// Number spec bytes: 128 when negative + 16 * integer bytes + fraction bytes; 0 for zero.
constexpr std::uint8_t NumberSpecs(std::int32_t n) {
    return n == 0 ? 0 : static_cast<std::uint8_t>((n < 0 ? 128 : 0) + 16 * NumberByteRequiredCalc(n));
}
std::uint8_t NumberSpecs(float x, int precision);
constexpr std::uint8_t BoolSpecs(bool v) {
    return v ? 128 : 0;
}

// Parts of a number spec byte, as the receiver reads them.
struct SpecParts {
    int integerBytes = 0;   // 0 to 7
    int fractionBytes = 0;  // 0 to 15
    bool negative = false;
};
constexpr SpecParts SplitSpec(std::uint8_t s) {
    const int v = s & 0x7F;
    return {v / 16, v % 16, s >= 128};
}

// Little-endian unsigned value of 1 to 4 bytes, as a 32-bit signed integer (bit pattern kept).
inline std::int32_t Byte2Int32(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    const std::size_t n = bytes.size() < 4 ? bytes.size() : 4;
    for (std::size_t i = 0; i < n; ++i) value += bytes[i] * Byte2Int32Multiplier[i];
    return static_cast<std::int32_t>(value);
}

// The first position at or after pos where the pattern occurs in src, or -1. The first pattern
// byte is compared first, then the others from the last down to the second.
int SearchByteArray(std::span<const std::uint8_t> src, std::span<const std::uint8_t> pattern, int pos = 0);

// Occurrences of the pattern in src, each search resuming one byte after the previous match.
int CountOverlapping(std::span<const std::uint8_t> src, std::span<const std::uint8_t> pattern);

// prefix + "new byte[] { 1, 2, 3 }" over the first count bytes (all when count is negative).
std::string PrintByteArray(std::span<const std::uint8_t> bytes, int count = -1, std::string_view prefix = {});

}  // namespace WireNumbers
}  // namespace Orvex::MP::Legacy
