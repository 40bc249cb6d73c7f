#pragma once
#include "mods/ModTextResult.h"

#include "engine/crypto/CryptoResult.h"

#include <string_view>

namespace Orvex {

// The AES layer of mod files: AES-128-CBC with PKCS#7 padding; the key is the MD5 digest of the
// key text's UTF-8 bytes and the initialisation vector is the same 16 bytes (so equal texts give
// equal ciphertexts; existing files depend on this derivation).
class EncryptionExtension {
public:
    // Base64 of the ciphertext of the text's UTF-8 bytes. Fails only when MD5 or AES is unavailable.
    static ModTextResult AESEncryption(std::string_view inputData, std::string_view key);
    // The plaintext (invalid UTF-8 sequences become U+FFFD). Fails on text that is not Base64,
    // ciphertext that is not whole blocks, and bad padding, which a wrong key nearly always gives.
    static ModTextResult AESDecryption(std::string_view inputData, std::string_view key);
    // The same, giving the plaintext's bytes unchecked (for a caller that parses them further).
    static CryptoResult AESDecryptionBytes(std::string_view inputData, std::string_view key);
};

}  // namespace Orvex
