/*
 * Turns bytes that may not be well-formed UTF-8 into code points, repaired text or a yes/no
 * answer, and encodes code points back. The readers share ReadOne: they take its result, advance
 * by the consumed length, which is at least one byte, and repeat, so their loops end on any input.
 * Encoding goes through Append, and upper-casing is a separate table lookup. Nothing is kept
 * between calls.
 */
#include "engine/crypto/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

struct Decoded {
    char32_t codePoint;
    std::size_t length;  // bytes consumed, at least 1
    // Needed beside codePoint, because a correctly encoded U+FFFD in the input has the same value
    // as an error.
    bool valid;
};

// Reads one code point or one maximal invalid subpart at the start of bytes (non-empty).
Decoded ReadOne(ByteSpan bytes) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {lead, 1, true};

    std::size_t length = 0;
    char32_t value = 0;
    // The range allowed for the second byte rules out overlong forms, surrogates and values past U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {Utf8::Replacement, 1, false};  // continuation byte, C0, C1 or F5..FF
    }

    // On an error the length covers only the bytes accepted so far, so the offending byte is read
    // again as a possible lead: E2 82 41 gives one U+FFFD for two bytes, then 'A'.
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return {Utf8::Replacement, i, false};
        const std::uint8_t next = bytes[i];
        const std::uint8_t min = i == 1 ? low : 0x80;
        const std::uint8_t max = i == 1 ? high : 0xBF;
        if (next < min || next > max) return {Utf8::Replacement, i, false};
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, true};
}

struct CasePair {
    char32_t from;
    char32_t to;
};

// Must stay sorted by ascending from, because UpperCase finds entries by binary search.
constexpr CasePair kUpperCase[] = {
#include "engine/crypto/UpperCaseTable.inc"
};

}  // namespace

char32_t Utf8::Next(std::string_view text, std::size_t& at) {
    // Callers must check for the end first: there substr gives an empty view, yet ReadOne reads
    // bytes[0] unconditionally. Past the end substr throws.
    const Decoded decoded = ReadOne(AsBytes(text.substr(at)));
    at += decoded.length;
    return decoded.codePoint;
}

char32_t Utf8::UpperCase(char32_t codePoint) {
    if (codePoint < 0x80) return codePoint >= 'a' && codePoint <= 'z' ? codePoint - ('a' - 'A') : codePoint;
    const auto* end = std::end(kUpperCase);
    const auto* found =
        std::lower_bound(std::begin(kUpperCase), end, codePoint,
                         [](const CasePair& pair, char32_t code) { return pair.from < code; });
    return found != end && found->from == codePoint ? found->to : codePoint;
}

std::u32string Utf8::Decode(ByteSpan bytes) {
    std::u32string text;
    // Each code point uses up at least one byte, so the byte count is an upper bound for the
    // length.
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Decoded decoded = ReadOne(bytes);
        text += decoded.codePoint;
        bytes = bytes.subspan(decoded.length);
    }
    return text;
}

std::string Utf8::Sanitize(ByteSpan bytes) {
    if (IsValid(bytes)) return TextOf(bytes);
    std::string text;
    // Only a starting size: a single bad byte grows into the three bytes of U+FFFD, so the result
    // can be longer than the input.
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Decoded decoded = ReadOne(bytes);
        if (decoded.valid) {
            text.append(reinterpret_cast<const char*>(bytes.data()), decoded.length);
        } else {
            Append(text, Replacement);
        }
        bytes = bytes.subspan(decoded.length);
    }
    return text;
}

namespace {

bool RunIsValid(ByteSpan bytes) {
    while (!bytes.empty()) {
        const Decoded decoded = ReadOne(bytes);
        if (!decoded.valid) return false;
        bytes = bytes.subspan(decoded.length);
    }
    return true;
}

}  // namespace

// Mod files and peer texts are megabytes of mostly ASCII, so ASCII is skipped a word at a time. A
// multi-byte sequence never holds a byte below 0x80, so each run of high bytes is checked on its own.
bool Utf8::IsValid(ByteSpan bytes) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t word = 0;
            // Copied because i may not be aligned for a 64-bit read. Byte order does not matter,
            // as the mask is the same in every byte.
            std::memcpy(&word, bytes.data() + i, 8);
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
        // A sequence cut short by ASCII fails here, since its run ends too early: C3 41 is checked
        // as C3 alone.
        if (!RunIsValid(bytes.subspan(i, end - i))) return false;
        i = end;
    }
    return true;
}

void Utf8::Append(std::string& text, char32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = Replacement;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 shows the split: 0xE9 >> 6 is 3, giving C3, and the low six bits, 0x29, give A9.
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
