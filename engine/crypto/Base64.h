#pragma once
#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"

#include <string>
#include <string_view>

// Standard Base64 (RFC 4648 section 4): alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks.
// Decoding is strict: a length that is not a multiple of 4, any other character (whitespace included),
// "=" anywhere but the last one or two places, or non-zero bits left over before the padding all fail.
class Base64 {
public:
    static std::string Encode(ByteSpan bytes);
    static CryptoResult Decode(std::string_view text);
};
