/*
 * Turns handshake text into Base64 of its AES-CBC form and back. Both directions first bring the
 * key and IV strings to a fixed length through KeyText and IvText, so the same two strings give
 * the same key and IV each way. Encryption ciphers and then encodes; decryption decodes and then
 * deciphers, ending at the first step that fails. Nothing is kept between calls.
 */
#include "multiplayer/transport/HandshakeCipher.h"

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Utf8.h"
#include "multiplayer/transport/NetUtils.h"

#include <cstdio>

namespace Orvex::MP {

namespace {
// The length of a UTF-8 text in 16-bit units (code points above U+FFFF take two).
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    // U+1F600 counts 2 and U+00E7 counts 1, although they take 4 and 2 bytes in UTF-8.
    for (const char32_t c : Utf8::Decode(AsBytes(text))) units += c > 0xFFFF ? 2 : 1;
    return units;
}

void WriteFailure(const char* prefix, const std::string& reason) {
    std::fprintf(stderr, "%s%s\n", prefix, reason.c_str());
}

constexpr const char* EncryptFailure =
    "\xC5\x9E"
    "ifreleme hatas\xC4\xB1: ";
constexpr const char* DecryptFailure =
    "\xC5\x9E"
    "ifre \xC3\xA7\xC3\xB6zme hatas\xC4\xB1: ";
}  // namespace

std::string HandshakeCipher::KeyText(std::string_view keyString) {
    if (Utf16Length(keyString) == 32) return std::string(keyString);
    return NetUtils::Md5(keyString);
}

std::string HandshakeCipher::IvText(std::string_view ivString) {
    // A text of 15 or 17 units is hashed and cut to 16 hex digits, which fill the one 16-byte
    // block that CBC needs as its IV.
    if (Utf16Length(ivString) == 16) return std::string(ivString);
    return NetUtils::Md5(ivString).substr(0, 16);
}

std::optional<std::string> HandshakeCipher::EncryptString(std::string_view message,
                                                          std::string_view keyString,
                                                          std::string_view ivString) {
    const std::string key = KeyText(keyString);
    const std::string iv = IvText(ivString);
    const CryptoResult result = Aes::EncryptCbc(AsBytes(key), AsBytes(iv), AsBytes(message));
    if (!result) {
        WriteFailure(EncryptFailure, result.error);
        return std::nullopt;
    }
    return Base64::Encode(result.bytes);
}

std::optional<std::string> HandshakeCipher::DecryptString(std::string_view message,
                                                          std::string_view keyString,
                                                          std::string_view ivString) {
    const std::string key = KeyText(keyString);
    const std::string iv = IvText(ivString);
    const CryptoResult cipher = Base64::Decode(message);
    if (!cipher) {
        // Damaged Base64 ends the call here with the decoder's reason, before any deciphering.
        WriteFailure(DecryptFailure, cipher.error);
        return std::nullopt;
    }
    const CryptoResult plain = Aes::DecryptCbc(AsBytes(key), AsBytes(iv), cipher.bytes);
    // A wrong key usually shows up here, because the padding at the end then rarely comes out
    // valid.
    if (!plain) {
        WriteFailure(DecryptFailure, plain.error);
        return std::nullopt;
    }
    return TextOf(plain.bytes);
}

}  // namespace Orvex::MP
