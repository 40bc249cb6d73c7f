#pragma once
#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"
#include "engine/crypto/OpenSslHandles.h"

#include <cstddef>
#include <optional>

// An AES-CBC key (16 or 32 bytes) ready for many texts: the key schedule is set up once and each text
// only brings its IV, which is what makes short texts cheap. PKCS#7 padding; failures as in Aes.
// CBC chaining and padding are done here over the library's single-block cipher.
// Not thread-safe: one instance per thread. The key is wiped from memory on destruction.
class AesCbcCipher {
public:
    explicit AesCbcCipher(ByteSpan key);
    ~AesCbcCipher();
    AesCbcCipher(AesCbcCipher&&) noexcept = default;
    AesCbcCipher& operator=(AesCbcCipher&&) noexcept = default;
    AesCbcCipher(const AesCbcCipher&) = delete;
    AesCbcCipher& operator=(const AesCbcCipher&) = delete;

    // False for a key that is neither 16 nor 32 bytes (every call then fails).
    bool Valid() const { return key.size() == 16 || key.size() == 32; }

    CryptoResult Encrypt(ByteSpan iv, ByteSpan plain);
    CryptoResult Decrypt(ByteSpan iv, ByteSpan cipher);

private:
    // A failure for bad sizes, nothing when the call may go ahead.
    std::optional<CryptoResult> Check(ByteSpan iv, std::size_t inputSize, bool encrypt) const;
    // The keyed block-cipher context of one direction, set up on first use; null when it cannot be.
    EVP_CIPHER_CTX* Context(bool encrypt);

    Bytes key;
    EvpCipherContext encryptor;
    EvpCipherContext decryptor;
};
