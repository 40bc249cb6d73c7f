#pragma once
#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"

#include <cstddef>

// One-shot AES in CBC mode with PKCS#7 padding, for 128-bit (16-byte) and 256-bit (32-byte) keys
// (AesCbcCipher keeps a key ready for many texts).
// - The IV is always 16 bytes; a wrong key or IV size is a failure, not a guess.
// - Decryption fails (with a reason) on a ciphertext that is not whole blocks or whose padding is wrong,
//   which is also what a wrong key usually produces.
class Aes {
public:
    static constexpr std::size_t BlockSize = 16;

    static CryptoResult EncryptCbc(ByteSpan key, ByteSpan iv, ByteSpan plain);
    static CryptoResult DecryptCbc(ByteSpan key, ByteSpan iv, ByteSpan cipher);
};
