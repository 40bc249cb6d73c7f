#pragma once
#include "engine/crypto/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Cryptographically strong random bytes from the operating system's generator (through OpenSSL).
class SecureRandom {
public:
    // Fills the buffer; false (buffer content unspecified) when the generator cannot deliver.
    static bool Fill(std::span<std::uint8_t> buffer);
    static std::optional<Bytes> Generate(std::size_t count);
};
