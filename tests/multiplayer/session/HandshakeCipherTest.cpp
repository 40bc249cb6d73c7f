/*
 * Checks that the handshake cipher agrees with results made by other tools, gives a payload back
 * unchanged, and refuses unusable input with a message that holds no secret. The table takes each
 * vector through key text, IV text, encryption and decryption in turn, so a failure shows which
 * stage went wrong. The failing calls run with stderr captured, because the reason for a refusal
 * is printed there and not returned.
 */
#include "multiplayer/transport/HandshakeCipher.h"

#include <gtest/gtest.h>

#include <string>

using Orvex::MP::HandshakeCipher;

namespace {

// Vectors made outside C++: key and IV texts with Python's hashlib, ciphertexts with
// `openssl enc -aes-256-cbc -K <hex of key text> -iv <hex of IV text> -base64 -A`.
struct Vector {
    const char* key;
    const char* iv;
    const char* message;
    // Expected result of KeyText: 32 characters whose own bytes form the AES-256 key. MD5 hex
    // digits are used as characters and not decoded to 16 bytes.
    const char* keyText;
    const char* ivText;
    // Base64 of whole 16-byte blocks. "password: s3cret" is exactly 16 bytes, so padding adds a
    // full second block: 32 bytes, 44 characters.
    const char* cipher;
    const char* why;
};
const Vector vectors[] = {
    {"h0fjMKpKABcsA8sq2RNViKhbL39ILfWT", "Orvex Trucks1.0.0", "{\n  \"version\": \"1.0.0\"\n}",
     "h0fjMKpKABcsA8sq2RNViKhbL39ILfWT", "6599b135f488109e", "ZxpY/JNCi1m5b9GanExGn0UpP5ywx4UpiM14LV9xQh0=",
     "a 32-character key passes unchanged; a 17-character IV text becomes its MD5's first 16 digits"},
    {"short-key", "ABCDEFGHIJKLMNOP", "password: s3cret", "a18c11cba0d8ac55c62a1ac15fc85331",
     "ABCDEFGHIJKLMNOP", "dmsjWzYiFGu278I7tX4NOuwICHtStQn5VPAkkMKEvpo=",
     "a short key becomes its MD5 hex; a 16-character IV text passes unchanged"},
    {"", "", "", "d41d8cd98f00b204e9800998ecf8427e", "d41d8cd98f00b204",
     "k2ZDj9HQ/ce+OvpG9fBcBQ==", "empty texts: MD5 of nothing, one block of padding"},
};

TEST(HandshakeCipher, MatchesVectorsMadeOutside) {
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.why);
        EXPECT_EQ(HandshakeCipher::KeyText(v.key), v.keyText);
        EXPECT_EQ(HandshakeCipher::IvText(v.iv), v.ivText);
        EXPECT_EQ(HandshakeCipher::EncryptString(v.message, v.key, v.iv).value_or("<none>"), v.cipher);
        EXPECT_EQ(HandshakeCipher::DecryptString(v.cipher, v.key, v.iv).value_or("<none>"), v.message);
    }
}

TEST(HandshakeCipher, RoundTripsAPayloadWithNonAsciiText) {
    const std::string payload =
        "{\n  \"playerName\": \"J\xC3\xB6rg \xE2\x9C\x93\",\n  \"password\": \"p\"\n}";
    const auto cipher = HandshakeCipher::EncryptString(payload, "any key", "Orvex1.0.0");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(HandshakeCipher::DecryptString(*cipher, "any key", "Orvex1.0.0").value_or(""), payload);
    // Another IV text gives another ciphertext, and the wrong key never gives the text back.
    EXPECT_NE(HandshakeCipher::EncryptString(payload, "any key", "Orvex1.0.1").value_or(""), *cipher);
    // A wrong key can by chance leave padding that looks valid, so the rule is a different result,
    // not a failure.
    EXPECT_NE(HandshakeCipher::DecryptString(*cipher, "other key", "Orvex1.0.0").value_or(""), payload);
}

TEST(HandshakeCipher, UnusableTextsFailWithTheReasonOnStderrAndNoKeyMaterial) {
    // 32 characters, but 33 UTF-8 bytes: no AES key size.
    const std::string wideKey = "\xC3\xA9" + std::string(31, 'k');
    const std::string secret = "room-password-123";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(HandshakeCipher::EncryptString(secret, wideKey, "iv"));
    const std::string encryptErr = testing::internal::GetCapturedStderr();
    // rfind with position 0 looks at the start only, so 0 means the output begins with this
    // prefix.
    EXPECT_EQ(encryptErr.rfind("\xC5\x9E"
                               "ifreleme hatas\xC4\xB1: ",
                               0),
              0u)
        << encryptErr;
    EXPECT_EQ(encryptErr.find(secret), std::string::npos);
    // Looking for the run of 31 finds the key even if its first, two-byte character were printed
    // differently.
    EXPECT_EQ(encryptErr.find(std::string(31, 'k')), std::string::npos);

    // Each text gets one stage further than the one before. "AAAA" is valid Base64 but decodes to
    // 3 bytes, less than a block; the last is the empty-text ciphertext from the table, well
    // formed, so only its padding can give the wrong key away.
    const struct {
        const char* text;
        const char* why;
    } broken[] = {{"not base64 !!", "not Base64"},
                  {"AAAA", "not whole blocks"},
                  {"k2ZDj9HQ/ce+OvpG9fBcBQ==", "wrong key: bad padding"}};
    for (const auto& b : broken) {
        SCOPED_TRACE(b.why);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(HandshakeCipher::DecryptString(b.text, "another key", "iv"));
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("\xC5\x9E"
                                                               "ifre \xC3\xA7\xC3\xB6zme hatas\xC4\xB1: ",
                                                               0),
                  0u);
    }
}

}  // namespace
