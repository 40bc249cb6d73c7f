#include "engine/crypto/Aes.h"

#include "engine/crypto/OpenSslHandles.h"

#include <openssl/evp.h>

#include <climits>

namespace {

const EVP_CIPHER* CipherFor(std::size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            return nullptr;
    }
}

CryptoResult Run(ByteSpan key, ByteSpan iv, ByteSpan input, bool encrypt) {
    const EVP_CIPHER* cipher = CipherFor(key.size());
    if (!cipher) return CryptoResult::Failure("AES key must be 16 or 32 bytes");
    if (iv.size() != Aes::BlockSize) return CryptoResult::Failure("AES IV must be 16 bytes");
    // OpenSSL counts in int; refuse what it cannot count rather than truncate.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - Aes::BlockSize) {
        return CryptoResult::Failure("AES input too large");
    }
    if (!encrypt && (input.empty() || input.size() % Aes::BlockSize != 0)) {
        return CryptoResult::Failure("ciphertext is not a whole number of 16-byte blocks");
    }

    EvpCipherContext context = MakeCipherContext();
    if (!context) return CryptoResult::Failure("cannot create a cipher context");
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        return CryptoResult::Failure("cannot initialise AES");
    }

    Bytes output(input.size() + Aes::BlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1) {
        return CryptoResult::Failure(encrypt ? "AES encryption failed" : "AES decryption failed");
    }
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
        return CryptoResult::Failure(encrypt ? "AES encryption failed" : "padding is invalid");
    }
    output.resize(static_cast<std::size_t>(written + last));
    return CryptoResult::Success(std::move(output));
}

}  // namespace

CryptoResult Aes::EncryptCbc(ByteSpan key, ByteSpan iv, ByteSpan plain) {
    return Run(key, iv, plain, true);
}

CryptoResult Aes::DecryptCbc(ByteSpan key, ByteSpan iv, ByteSpan cipher) {
    return Run(key, iv, cipher, false);
}
