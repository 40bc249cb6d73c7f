#include "engine/crypto/AesCbcCipher.h"

#include "engine/crypto/Aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>

namespace {

// The block cipher alone (ECB, no padding), fetched once: OpenSSL 3 otherwise looks the algorithm up
// in its provider on every initialisation. CBC chaining and PKCS#7 are done here, so a keyed context
// is reused for every text without re-initialising it (re-initialising costs more than a short text).
const EVP_CIPHER* BlockCipherFor(std::size_t keySize) {
    static EVP_CIPHER* const aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    static EVP_CIPHER* const aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
    return keySize == 16 ? aes128 : aes256;
}

constexpr std::size_t Block = Aes::BlockSize;

void XorBlock(std::uint8_t* target, const std::uint8_t* mask) {
    for (std::size_t i = 0; i < Block; ++i) target[i] ^= mask[i];
}

}  // namespace

AesCbcCipher::AesCbcCipher(ByteSpan key) : key(key.begin(), key.end()) {}

AesCbcCipher::~AesCbcCipher() {
    if (!key.empty()) OPENSSL_cleanse(key.data(), key.size());
}

CryptoResult AesCbcCipher::Encrypt(ByteSpan iv, ByteSpan plain) {
    if (auto failure = Check(iv, plain.size(), true)) return std::move(*failure);
    EVP_CIPHER_CTX* context = Context(true);
    if (!context) return CryptoResult::Failure("cannot initialise AES");

    // PKCS#7: 1 to 16 bytes, each holding the count; a whole block when the text fills its last one.
    const std::size_t padding = Block - plain.size() % Block;
    Bytes output(plain.size() + padding);
    const std::uint8_t* previous = iv.data();
    std::uint8_t block[Block];
    for (std::size_t offset = 0; offset < output.size(); offset += Block) {
        for (std::size_t i = 0; i < Block; ++i) {
            const std::size_t at = offset + i;
            block[i] = at < plain.size() ? plain[at] : static_cast<std::uint8_t>(padding);
        }
        XorBlock(block, previous);
        int written = 0;
        if (EVP_EncryptUpdate(context, output.data() + offset, &written, block, Block) != 1 ||
            written != Block) {
            encryptor.reset();
            return CryptoResult::Failure("AES encryption failed");
        }
        previous = output.data() + offset;
    }
    return CryptoResult::Success(std::move(output));
}

CryptoResult AesCbcCipher::Decrypt(ByteSpan iv, ByteSpan cipher) {
    if (auto failure = Check(iv, cipher.size(), false)) return std::move(*failure);
    EVP_CIPHER_CTX* context = Context(false);
    if (!context) return CryptoResult::Failure("cannot initialise AES");

    // Every block at once, then undo the chaining: plain[k] = D(cipher[k]) xor cipher[k-1] (the IV for k=0).
    Bytes output(cipher.size());
    int written = 0;
    if (EVP_DecryptUpdate(context, output.data(), &written, cipher.data(), static_cast<int>(cipher.size())) !=
            1 ||
        static_cast<std::size_t>(written) != cipher.size()) {
        decryptor.reset();
        return CryptoResult::Failure("AES decryption failed");
    }
    for (std::size_t offset = 0; offset < output.size(); offset += Block) {
        XorBlock(output.data() + offset, offset == 0 ? iv.data() : cipher.data() + offset - Block);
    }

    const std::uint8_t padding = output.back();
    bool valid = padding >= 1 && padding <= Block;
    for (std::size_t i = 0; valid && i < padding; ++i) valid = output[output.size() - 1 - i] == padding;
    if (!valid) return CryptoResult::Failure("padding is invalid");
    output.resize(output.size() - padding);
    return CryptoResult::Success(std::move(output));
}

std::optional<CryptoResult> AesCbcCipher::Check(ByteSpan iv, std::size_t inputSize, bool encrypt) const {
    if (!Valid()) return CryptoResult::Failure("AES key must be 16 or 32 bytes");
    if (iv.size() != Block) return CryptoResult::Failure("AES IV must be 16 bytes");
    // OpenSSL counts in int; refuse what it cannot count rather than truncate.
    if (inputSize > static_cast<std::size_t>(INT_MAX) - Block)
        return CryptoResult::Failure("AES input too large");
    if (!encrypt && (inputSize == 0 || inputSize % Block != 0)) {
        return CryptoResult::Failure("ciphertext is not a whole number of 16-byte blocks");
    }
    return std::nullopt;
}

EVP_CIPHER_CTX* AesCbcCipher::Context(bool encrypt) {
    EvpCipherContext& context = encrypt ? encryptor : decryptor;
    if (context) return context.get();
    const EVP_CIPHER* cipher = BlockCipherFor(key.size());
    if (!cipher) return nullptr;
    EvpCipherContext fresh = MakeCipherContext();
    if (!fresh ||
        EVP_CipherInit_ex2(fresh.get(), cipher, key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(fresh.get(), 0) != 1) {
        return nullptr;
    }
    context = std::move(fresh);
    return context.get();
}
