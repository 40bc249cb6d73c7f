/*
 * Encrypts text to Base64 and decrypts it again, with both directions deriving the key in the same
 * way. Decryption undoes the steps in reverse order: Base64 first, then AES. The text version
 * wraps the byte version and adds only the UTF-8 repair.
 */
#include "mods/EncryptionExtension.h"

#include "engine/crypto/Utf8.h"

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"

namespace Orvex {

ModTextResult EncryptionExtension::AESEncryption(std::string_view inputData, std::string_view key) {
    // The digest is 16 bytes for a key text of any length, which is the size AES-128 needs for
    // both key and vector.
    const auto digest = Md5::Hash(AsBytes(key));
    if (!digest) return ModTextResult::Failure("MD5 is not available");
    const CryptoResult cipher = Aes::EncryptCbc(*digest, *digest, AsBytes(inputData));
    if (!cipher) return ModTextResult::Failure(cipher.error);
    return ModTextResult::Success(Base64::Encode(cipher.bytes));
}

ModTextResult EncryptionExtension::AESDecryption(std::string_view inputData, std::string_view key) {
    const CryptoResult plain = AESDecryptionBytes(inputData, key);
    if (!plain) return ModTextResult::Failure(plain.error);
    return ModTextResult::Success(Utf8::Sanitize(plain.bytes));
}

CryptoResult EncryptionExtension::AESDecryptionBytes(std::string_view inputData, std::string_view key) {
    const auto digest = Md5::Hash(AsBytes(key));
    if (!digest) return CryptoResult::Failure("MD5 is not available");
    const CryptoResult cipher = Base64::Decode(inputData);
    if (!cipher) return CryptoResult::Failure("not Base64 text: " + cipher.error);
    return Aes::DecryptCbc(*digest, *digest, cipher.bytes);
}

}  // namespace Orvex
