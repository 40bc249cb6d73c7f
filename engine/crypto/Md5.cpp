/*
 * Hashes a buffer in one pass through OpenSSL's EVP interface and can spell the digest as
 * hexadecimal text; Hex chains Hash and ToHex.
 */
#include "engine/crypto/Md5.h"

#include "engine/crypto/OpenSslHandles.h"

#include <openssl/evp.h>

std::optional<Md5::Digest> Md5::Hash(ByteSpan data) {
    Digest digest{};
    EvpMdContext context = MakeMdContext();
    unsigned int length = 0;
    // The chain stops at the first step that fails, so a null context never reaches the digest
    // calls.
    const bool done = context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1 &&
                      EVP_DigestUpdate(context.get(), data.data(), data.size()) == 1 &&
                      EVP_DigestFinal_ex(context.get(), digest.data(), &length) == 1 &&
                      length == digest.size();
    if (!done) return std::nullopt;
    return digest;
}

std::string Md5::Hex(ByteSpan data, bool upperCase) {
    const auto digest = Hash(data);
    return digest ? ToHex(*digest, upperCase) : std::string();
}

std::string Md5::ToHex(const Digest& digest, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
        // High nibble first, so the byte 0x3A gives "3" and then "a" (or "A").
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}
