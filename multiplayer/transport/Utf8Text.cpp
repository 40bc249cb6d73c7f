#include "multiplayer/transport/Utf8Text.h"

#include <cstring>

namespace Orvex::MP {

namespace {
// Length of the valid UTF-8 sequence starting at i, or 0 when it is invalid.
std::size_t ValidSequenceLength(std::span<const std::uint8_t> b, std::size_t i) {
    const std::uint8_t c = b[i];
    if (c < 0x80) return 1;  // the common case first
    std::size_t need = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no UTF-16 surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + need >= b.size()) return 0;  // cut short by the end of the text
    for (std::size_t k = 1; k <= need; ++k) {
        const std::uint8_t t = b[i + k];
        const std::uint8_t low = k == 1 ? lo : 0x80;
        const std::uint8_t high = k == 1 ? hi : 0xBF;
        if (t < low || t > high) return 0;
    }
    return need + 1;
}
}  // namespace

std::string Utf8Sanitize(std::span<const std::uint8_t> bytes) {
    std::string text;
    Utf8SanitizeInto(bytes, text);
    return text;
}

void Utf8SanitizeInto(std::span<const std::uint8_t> bytes, std::string& out) {
    // Most texts are ASCII or valid throughout: find the first invalid byte, then copy in one go.
    std::size_t valid = 0;
    while (valid < bytes.size()) {
        if (bytes.size() - valid >= 8) {
            // Eight ASCII bytes at once: no byte has its high bit set.
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + valid, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                valid += 8;
                continue;
            }
        }
        if (bytes[valid] < 0x80) {
            ++valid;
            continue;
        }
        const std::size_t n = ValidSequenceLength(bytes, valid);
        if (n == 0) break;
        valid += n;
    }
    out.assign(reinterpret_cast<const char*>(bytes.data()), valid);
    if (valid == bytes.size()) return;
    std::size_t i = valid;
    while (i < bytes.size()) {
        const std::size_t n = ValidSequenceLength(bytes, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
        i += n;
    }
}

}  // namespace Orvex::MP
