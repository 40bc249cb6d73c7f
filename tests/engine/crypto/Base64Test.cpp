#include "engine/crypto/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64, MatchesRfc4648VectorsBothWays) {
    struct Case {
        std::string_view plain;
        std::string_view encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Base64::Encode(AsBytes(c.plain)), c.encoded);
        const CryptoResult decoded = Base64::Decode(c.encoded);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(TextOf(decoded.bytes), c.plain);
    }
}

TEST(Base64, UsesTheStandardAlphabetForHighBytes) {
    const Bytes bytes = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64::Encode(bytes), "+/+/");
    EXPECT_EQ(Base64::Decode("+/+/").bytes, bytes);
}

TEST(Base64, RejectsEverythingButCanonicalPaddedText) {
    const std::string_view cases[] = {
        "Zg",            // padding missing
        "Zg=",           // length not a multiple of 4
        "Zm9v\n",        // line break
        "Zm 9",          // whitespace
        "Zm-v",          // URL-safe alphabet
        "Zm_v",          // URL-safe alphabet
        "Z===",          // three padding characters
        "====",          // padding only
        "Zg==Zm9v",      // padding in the middle
        "Zm=v",          // padding before data
        "Zh==",          // non-zero bits before "=="
        "Zm9=",          // non-zero bits before "="
        "Zm9v\xC3\xA9",  // non-ASCII bytes
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(text);
        const CryptoResult decoded = Base64::Decode(text);
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(decoded.error.empty());
    }
}

}  // namespace
