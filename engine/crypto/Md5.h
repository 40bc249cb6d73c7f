#pragma once
#include "engine/crypto/Bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// MD5 digests (RFC 1321) as raw bytes or hexadecimal text. A checksum, not a security measure.
class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    // The digest; nothing only when the crypto library cannot provide MD5 (for example a FIPS-only build).
    static std::optional<Digest> Hash(ByteSpan data);
    // The digest as 32 hexadecimal digits, lower case unless asked otherwise; empty when Hash gives nothing,
    // so a comparison with a real digest fails.
    static std::string Hex(ByteSpan data, bool upperCase = false);
    static std::string ToHex(const Digest& digest, bool upperCase = false);
};
