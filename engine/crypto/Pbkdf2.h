#pragma once
#include "engine/crypto/Bytes.h"

#include <cstddef>
#include <optional>

// PBKDF2 key derivation (RFC 2898) with HMAC-SHA1.
class Pbkdf2 {
public:
    // Largest key length accepted; far beyond any cipher key.
    static constexpr std::size_t MaxKeyLength = 1024;

    // Derives keyLength bytes; nothing when rounds < 1, keyLength is 0 or above MaxKeyLength.
    static std::optional<Bytes> HmacSha1(ByteSpan password, ByteSpan salt, int rounds, std::size_t keyLength);
};
