/*
 * Checks AES in CBC mode with PKCS#7 padding, first through the one-shot Aes functions and then
 * through AesCbcCipher, which takes its key once and an IV with each call. Published vectors and
 * openssl output fix the exact bytes, since a round trip alone would also pass if both directions
 * shared a mistake. Failures are expected as a false result that carries an error and no bytes.
 */
#include "engine/crypto/Aes.h"

#include "engine/crypto/AesCbcCipher.h"

#include "tests/engine/crypto/HexText.h"

#include <gtest/gtest.h>

namespace {

// NIST SP 800-38A, F.2.1 (CBC-AES128) and F.2.5 (CBC-AES256): four blocks, no padding.
constexpr std::string_view NistIv = "000102030405060708090a0b0c0d0e0f";
constexpr std::string_view NistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
constexpr std::string_view Key128 = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr std::string_view Key256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

TEST(Aes, MatchesNistCbcVectorsAndAddsAFullPaddingBlock) {
    struct Case {
        std::string_view key;
        std::string_view cipher;
        std::string_view padBlock;  // the 16 bytes of 0x10 enciphered after the vector's last block
    };
    // The padding blocks come from `openssl enc -aes-{128,256}-cbc -K <key> -iv <iv>` over the same
    // plaintext.
    const Case cases[] = {
        {Key128,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7",
         "8cb82807230e1321d3fae00d18cc2012"},
        {Key256,
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b",
         "3f461796d6b0d6b2e0c2a72b4d80e644"},
    };
    for (const Case& c : cases) {
        // Four bits per hex digit, so the trace shows the key size, 128 or 256.
        SCOPED_TRACE(c.key.size() * 4);
        const Bytes key = FromHex(c.key), iv = FromHex(NistIv), plain = FromHex(NistPlain);
        const CryptoResult encrypted = Aes::EncryptCbc(key, iv, plain);
        ASSERT_TRUE(encrypted) << encrypted.error;
        ASSERT_EQ(encrypted.bytes.size(), plain.size() + Aes::BlockSize) << "PKCS#7 adds a whole block";
        // Each CBC block depends only on the blocks before it, so the padding at the end leaves
        // the first 64 bytes equal to the unpadded vector.
        EXPECT_EQ(ToHex(ByteSpan(encrypted.bytes).first(plain.size())), c.cipher);
        EXPECT_EQ(ToHex(ByteSpan(encrypted.bytes).last(16)), c.padBlock);

        const CryptoResult decrypted = Aes::DecryptCbc(key, iv, encrypted.bytes);
        ASSERT_TRUE(decrypted) << decrypted.error;
        EXPECT_EQ(decrypted.bytes, plain);
    }
}

// The text is 25 bytes long, so its second block ends in seven padding bytes of 0x07.
TEST(Aes, DecryptsOpensslOutputWithPartialPadding) {
    // printf 'The truck leaves at dawn.' | openssl enc -aes-128-cbc -K 2b7e...4f3c -iv 0001...0e0f | xxd -p
    const CryptoResult decrypted =
        Aes::DecryptCbc(FromHex(Key128), FromHex(NistIv),
                        FromHex("85391149868f6f6f9c1731b6f0188c5adb6e2bfdf0361c8660fbe365294c5c97"));
    ASSERT_TRUE(decrypted) << decrypted.error;
    EXPECT_EQ(TextOf(decrypted.bytes), "The truck leaves at dawn.");
}

TEST(Aes, RoundTripsEveryLengthAroundTheBlockSize) {
    const Bytes key = FromHex(Key256), iv = FromHex(NistIv);
    for (std::size_t length = 0; length <= 33; ++length) {
        SCOPED_TRACE(length);
        Bytes plain(length);
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
        const CryptoResult encrypted = Aes::EncryptCbc(key, iv, plain);
        ASSERT_TRUE(encrypted);
        // Padding adds 1 to 16 bytes: length 15 gives 16, length 16 gives 32 and length 33 gives
        // 48.
        EXPECT_EQ(encrypted.bytes.size(), (length / 16 + 1) * 16);
        const CryptoResult decrypted = Aes::DecryptCbc(key, iv, encrypted.bytes);
        ASSERT_TRUE(decrypted);
        EXPECT_EQ(decrypted.bytes, plain);
    }
}

TEST(Aes, ReportsBadInputInsteadOfGuessing) {
    const Bytes key = FromHex(Key256), iv = FromHex(NistIv);
    const Bytes cipher = Aes::EncryptCbc(key, iv, BytesOf("cargo manifest")).bytes;
    Bytes otherKey = key;
    // A wrong key can still yield valid padding by chance, roughly once in 256 tries. The key, IV
    // and text are fixed here, so the outcome is the same on each run.
    otherKey[0] ^= 1;
    Bytes truncated(cipher.begin(), cipher.end() - 1);

    // The first block of a two-block ciphertext decrypts to exactly the 16 bytes given: a chosen last block.
    auto firstBlockOf = [&](std::string_view sixteen) {
        // The argument has to be exactly 16 bytes. That is why the case ending in \x00 uses an sv
        // literal: converted from a plain literal it would stop at the zero, leaving 15 bytes that
        // get ordinary padding and decrypt without an error.
        const Bytes both = Aes::EncryptCbc(key, iv, AsBytes(sixteen)).bytes;
        return Bytes(both.begin(), both.begin() + 16);
    };
    using namespace std::string_view_literals;
    struct Case {
        const char* why;
        CryptoResult result;
    };
    const Case cases[] = {
        {"key of 24 bytes", Aes::EncryptCbc(Bytes(24, 1), iv, BytesOf("x"))},
        {"IV of 15 bytes", Aes::EncryptCbc(key, Bytes(15, 1), BytesOf("x"))},
        {"ciphertext not whole blocks", Aes::DecryptCbc(key, iv, truncated)},
        {"empty ciphertext", Aes::DecryptCbc(key, iv, Bytes())},
        {"wrong key gives bad padding", Aes::DecryptCbc(otherKey, iv, cipher)},
        {"padding bytes disagree", Aes::DecryptCbc(key, iv, firstBlockOf("twelve bytes\x05\x05\x05\x04"))},
        {"padding count of 0", Aes::DecryptCbc(key, iv, firstBlockOf("fifteen bytes..\x00"sv))},
        {"padding count above 16", Aes::DecryptCbc(key, iv, firstBlockOf("fifteen bytes..\x11"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(c.result);
        EXPECT_FALSE(c.result.error.empty());
        EXPECT_TRUE(c.result.bytes.empty());
    }
}

TEST(AesCbcCipher, AKeyedCipherStaysCorrectAcrossTextsIvsAndFailures) {
    const Bytes key = FromHex(Key256), iv = FromHex(NistIv);
    // Differs from iv in the last byte only, enough to change the whole ciphertext.
    const Bytes otherIv = [&] {
        Bytes changed = iv;
        changed[15] ^= 0x5A;
        return changed;
    }();
    AesCbcCipher cipher(key);
    ASSERT_TRUE(cipher.Valid());
    const CryptoResult nist = cipher.Encrypt(iv, FromHex(NistPlain));
    ASSERT_TRUE(nist);
    EXPECT_EQ(ToHex(ByteSpan(nist.bytes).first(64)),
              "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
              "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

    // A failed decryption must not leave state behind for the next text.
    Bytes damaged = nist.bytes;
    // Changing the last ciphertext byte scrambles the whole final block, which held only padding,
    // so the padding check fails.
    damaged.back() ^= 1;
    EXPECT_FALSE(cipher.Decrypt(iv, damaged));
    // Lengths 0, 1, 16 and 36 cover empty, partial, exact and multi-block texts.
    for (const std::string_view text :
         {"", "x", "exactly 16 bytes", "a text longer than two cipher blocks"}) {
        SCOPED_TRACE(text);
        for (const Bytes* vector : {&iv, &otherIv}) {
            const CryptoResult encrypted = cipher.Encrypt(*vector, AsBytes(text));
            ASSERT_TRUE(encrypted);
            // The one-shot call starts afresh each time, so equal bytes show that nothing from an
            // earlier text or IV leaked into this one. A round trip through the same object could
            // not show that.
            EXPECT_EQ(encrypted.bytes, Aes::EncryptCbc(key, *vector, AsBytes(text)).bytes);
            const CryptoResult decrypted = cipher.Decrypt(*vector, encrypted.bytes);
            ASSERT_TRUE(decrypted);
            EXPECT_EQ(TextOf(decrypted.bytes), text);
        }
    }
    // A key of unsupported length is reported by Valid() after construction.
    EXPECT_FALSE(AesCbcCipher(Bytes(20, 1)).Valid());
}

}  // namespace
