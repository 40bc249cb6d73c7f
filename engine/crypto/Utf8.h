#pragma once
#include "engine/crypto/Bytes.h"

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 decoding that never fails: each invalid sequence (a stray continuation byte, a truncated
// sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one U+FFFD, following
// Unicode's "maximal subpart" practice, and decoding goes on with the next byte.
class Utf8 {
public:
    static constexpr char32_t Replacement = U'\uFFFD';

    static std::u32string Decode(ByteSpan bytes);
    // The text re-encoded as valid UTF-8, with U+FFFD in place of every invalid sequence.
    static std::string Sanitize(ByteSpan bytes);
    static std::string Sanitize(std::string_view text) { return Sanitize(AsBytes(text)); }
    static bool IsValid(ByteSpan bytes);
    // The code point starting at `at` (below text.size()), moving `at` past it; one invalid subpart
    // reads as U+FFFD.
    static char32_t Next(std::string_view text, std::size_t& at);
    // The upper case of one code point when the Unicode database gives a single code point for it,
    // else the code point itself. The same on every machine: no locale is consulted.
    static char32_t UpperCase(char32_t codePoint);
    // Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value past U+10FFFF).
    static void Append(std::string& text, char32_t codePoint);
};
