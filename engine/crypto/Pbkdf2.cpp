/*
 * Derives a key from a password and salt with PBKDF2 over HMAC-SHA1, giving nothing when an
 * argument is out of range or OpenSSL fails.
 */
#include "engine/crypto/Pbkdf2.h"

#include <openssl/evp.h>

#include <climits>

std::optional<Bytes> Pbkdf2::HmacSha1(ByteSpan password, ByteSpan salt, int rounds, std::size_t keyLength) {
    if (rounds < 1 || keyLength == 0 || keyLength > MaxKeyLength) return std::nullopt;
    // Both sizes are cast to int for OpenSSL below, so a larger one is refused rather than
    // truncated.
    if (password.size() > static_cast<std::size_t>(INT_MAX) ||
        salt.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    Bytes key(keyLength);
    // OpenSSL accepts a null pointer for an empty password or salt only with length 0; keep both valid.
    static const unsigned char empty = 0;
    // Only the address of the static byte matters: the length passed with it is 0.
    const char* passwordData = password.empty() ? reinterpret_cast<const char*>(&empty)
                                                : reinterpret_cast<const char*>(password.data());
    const unsigned char* saltData = salt.empty() ? &empty : salt.data();
    if (PKCS5_PBKDF2_HMAC(passwordData, static_cast<int>(password.size()), saltData,
                          static_cast<int>(salt.size()), rounds, EVP_sha1(), static_cast<int>(keyLength),
                          key.data()) != 1) {
        return std::nullopt;
    }
    return key;
}
