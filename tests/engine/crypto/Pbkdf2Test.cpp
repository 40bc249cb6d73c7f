/*
 * Checks PBKDF2 with HMAC-SHA1 against published keys and its handling of parameter limits. The
 * result is an optional: a key of the requested length, or empty when the parameters are refused.
 */
#include "engine/crypto/Pbkdf2.h"

#include "tests/engine/crypto/HexText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Pbkdf2, MatchesRfc6070Vectors) {
    struct Case {
        // Held as std::string so that the s literals below keep their embedded zero bytes.
        std::string password;
        std::string salt;
        int rounds;
        std::size_t length;
        std::string_view key;
    };
    // RFC 6070 section 2 (the 16777216-round case is left out for run time).
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"pass\0word"s, "sa\0lt"s, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rounds);
        // SHA-1 yields 20 bytes per block, so the 25-byte key takes a second block cut to 5 bytes,
        // and the 16-byte key cuts the first one short.
        const auto key = Pbkdf2::HmacSha1(AsBytes(c.password), AsBytes(c.salt), c.rounds, c.length);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(ToHex(*key), c.key);
    }
}

TEST(Pbkdf2, RefusesMeaninglessParameters) {
    EXPECT_FALSE(Pbkdf2::HmacSha1(AsBytes("p"), AsBytes("s"), 0, 20));
    EXPECT_FALSE(Pbkdf2::HmacSha1(AsBytes("p"), AsBytes("s"), 1, 0));
    EXPECT_FALSE(Pbkdf2::HmacSha1(AsBytes("p"), AsBytes("s"), 1, Pbkdf2::MaxKeyLength + 1));
    // 32 bytes also need a second block.
    EXPECT_TRUE(Pbkdf2::HmacSha1(AsBytes(""), AsBytes(""), 1, 32))
        << "empty password and salt are valid input";
}

}  // namespace
