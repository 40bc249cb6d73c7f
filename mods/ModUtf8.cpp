/*
 * Checks mod text by leaping over ASCII and handing each run of high bytes to Utf8, and sanitizes
 * only text that fails.
 */
#include "mods/ModUtf8.h"

#include "engine/crypto/Utf8.h"

#include <cstdint>
#include <cstring>

namespace Orvex {

bool ModUtf8::IsValid(ByteSpan bytes) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, 8);
            // A set top bit in some byte sends the scan to single steps; the test gives the same
            // answer in either byte order.
            if ((word & HighBits) == 0) {
                i += 8;
                continue;
            }
        }
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < size && bytes[end] >= 0x80) ++end;
        if (!Utf8::IsValid(bytes.subspan(i, end - i))) return false;
        i = end;
    }
    return true;
}

std::string ModUtf8::ToText(ByteSpan bytes) {
    if (IsValid(bytes)) return TextOf(bytes);
    return Utf8::Sanitize(bytes);
}

}  // namespace Orvex
