/*
 * Byte-level arithmetic behind the packet writer: how many bytes a number needs, how a float is
 * cut to a number of decimals, and where a separator occurs in packet bytes. The float functions
 * get their integer and fraction parts from the inline helpers in the header, and the overlapping
 * count is built on the search.
 */
#include "tests/multiplayer/transport/LegacyWireNumbers.h"

#include <cmath>
#include <cstring>

namespace Orvex::MP::Legacy::WireNumbers {

namespace {
// 2^31 as a float: the first magnitude the format cannot carry.
constexpr float TwoPow31 = 2147483648.0f;

int ClampPrecision(int precision) {
    return precision < 0 ? 0 : precision > MaxFloatPrecision ? MaxFloatPrecision : precision;
}
}  // namespace

int NumberByteRequiredCalc(std::span<const std::uint8_t> bytes) {
    // The cast back to unsigned makes a value with its top bit set count as 4 bytes. High zero
    // bytes do not count: {5, 0} gives 1.
    return ByteCount(static_cast<std::uint32_t>(Byte2Int32(bytes)));
}

float FloatFormatter(float x, int precision) {
    // Written as a negated comparison so that NaN, which fails every comparison, is returned
    // unchanged too.
    if (!(std::fabs(x) < TwoPow31)) return x;
    const float whole = std::trunc(x);
    const float scale = static_cast<float>(DecimalLength[ClampPrecision(precision)]);
    // 1.239 at precision 2: 0.239 * 100 is cut to 23, giving 1.23; -1.239 gives -1.23.
    return whole + std::trunc((x - whole) * scale) / scale;
}

std::uint8_t NumberSpecs(float x, int precision) {
    if (x == 0.0f || !(x == x)) return 0;
    const int integerBytes = ByteCount(static_cast<std::uint32_t>(Number2Int(x)));
    const int fractionBytes = ByteCount(static_cast<std::uint32_t>(Number2Fraction2Int(x, precision)));
    // -2.5 at precision 3: integer part 2 takes 1 byte, fraction 500 takes 2, so 128 + 16 + 2 =
    // 146.
    return static_cast<std::uint8_t>((x < 0.0f ? 128 : 0) + 16 * integerBytes + fractionBytes);
}

int SearchByteArray(std::span<const std::uint8_t> src, std::span<const std::uint8_t> pattern, int pos) {
    const int srcLength = static_cast<int>(src.size());
    const int patternLength = static_cast<int>(pattern.size());
    if (patternLength == 0 || pos < 0) return -1;
    const std::uint8_t first = pattern[0];
    int start = pos;
    // The lengths are signed, so a pattern longer than src makes the bound negative and the loop
    // is skipped.
    while (start <= srcLength - patternLength) {
        // Candidates are found by their first byte, then the rest is compared from the last byte down.
        const void* hit = std::memchr(src.data() + start, first,
                                      static_cast<std::size_t>(srcLength - patternLength - start + 1));
        if (hit == nullptr) return -1;
        start = static_cast<int>(static_cast<const std::uint8_t*>(hit) - src.data());
        int k = patternLength - 1;
        while (k > 0 && src[start + k] == pattern[k]) --k;
        if (k == 0) return start;
        ++start;
    }
    return -1;
}

int CountOverlapping(std::span<const std::uint8_t> src, std::span<const std::uint8_t> pattern) {
    int count = 0;
    int at = SearchByteArray(src, pattern, 0);
    while (at >= 0) {
        ++count;
        // Resuming at the next byte counts overlaps: {2, 2, 2} holds {2, 2} twice.
        at = SearchByteArray(src, pattern, at + 1);
    }
    return count;
}

std::string PrintByteArray(std::span<const std::uint8_t> bytes, int count, std::string_view prefix) {
    std::size_t n = count < 0 ? bytes.size() : static_cast<std::size_t>(count);
    if (n > bytes.size()) n = bytes.size();
    // A count of 0 still prints the first byte when there is one.
    if (n == 0 && !bytes.empty()) n = 1;
    std::string text(prefix);
    text += "new byte[] { ";
    for (std::size_t i = 0; i < n; ++i) {
        text += std::to_string(bytes[i]);
        text += ", ";
    }
    text.resize(text.size() - 2);
    text += " }";
    return text;
}

}  // namespace Orvex::MP::Legacy::WireNumbers
