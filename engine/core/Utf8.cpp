/*
 * Decodes UTF-8 and maps code points to upper case with a binary search in a table. A caller walks
 * a string by passing the same index back to Next, which moves it at least one byte per call, so a
 * loop over malformed text still ends. Neither function keeps state between calls.
 */
#include "engine/core/Utf8.h"

#include <algorithm>
#include <iterator>

namespace Utf8 {

namespace {
struct CasePair {
    char32_t from;
    char32_t to;
};

// Entries must ascend by from, because UpperCase searches them with lower_bound.
constexpr CasePair kUpperCase[] = {
#include "engine/core/UpperCaseTable.inc"
};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
}  // namespace

char32_t Next(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    }
    // The precondition at < text.size() keeps the subtraction from wrapping. A stray continuation
    // byte matches no lead pattern and leaves length at 0.
    if (length == 0 || text.size() - at < length) {
        ++at;
        return U'\uFFFD';
    }
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (!IsContinuation(byte)) {
            ++at;
            return U'\uFFFD';
        }
        code = (code << 6) | (byte & 0x3F);
    }
    // C0 80 decodes to 0, below its smallest 0x80, and is rejected as overlong.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        ++at;
        return U'\uFFFD';
    }
    at += length;
    return code;
}

char32_t UpperCase(char32_t code) {
    if (code < 0x80) return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
    const auto* end = std::end(kUpperCase);
    const auto* found = std::lower_bound(std::begin(kUpperCase), end, code,
                                         [](const CasePair& p, char32_t c) { return p.from < c; });
    return found != end && found->from == code ? found->to : code;
}

}  // namespace Utf8
