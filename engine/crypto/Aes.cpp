/*
 * Each call builds a temporary AesCbcCipher, so the key is set up afresh and wiped on return.
 */
#include "engine/crypto/Aes.h"

#include "engine/crypto/AesCbcCipher.h"

CryptoResult Aes::EncryptCbc(ByteSpan key, ByteSpan iv, ByteSpan plain) {
    return AesCbcCipher(key).Encrypt(iv, plain);
}

CryptoResult Aes::DecryptCbc(ByteSpan key, ByteSpan iv, ByteSpan cipher) {
    return AesCbcCipher(key).Decrypt(iv, cipher);
}
