/*
 * Converts between hex text and bytes, high digit first.
 */
#pragma once
#include "engine/crypto/Bytes.h"

#include <string>
#include <string_view>

// Hexadecimal fixtures for the known-answer tests.
inline Bytes FromHex(std::string_view hex) {
    // OR with 0x20 folds upper case onto lower, so 'B' and 'b' both give 11. Input is not
    // validated, and an odd last digit is dropped.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
    }
    return bytes;
}

inline std::string ToHex(ByteSpan bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
}
