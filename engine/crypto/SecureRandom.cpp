/*
 * Fills caller buffers, or freshly allocated ones, from OpenSSL's random generator and hands its
 * failure on to the caller.
 */
#include "engine/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

bool SecureRandom::Fill(std::span<std::uint8_t> buffer) {
    // RAND_bytes counts in int; fill large buffers piecewise.
    while (!buffer.empty()) {
        const std::size_t part = std::min<std::size_t>(buffer.size(), INT_MAX);
        if (RAND_bytes(buffer.data(), static_cast<int>(part)) != 1) return false;
        buffer = buffer.subspan(part);
    }
    return true;
}

std::optional<Bytes> SecureRandom::Generate(std::size_t count) {
    Bytes bytes(count);
    // A partly filled buffer is dropped here, so callers get all count bytes or nothing.
    if (!Fill(bytes)) return std::nullopt;
    return bytes;
}
