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

// Every length from 0 to 100 over all byte values: each tail shape (0, 1 or 2 padding characters)
// follows groups decoded both in bulk and one by one.
TEST(Base64, RoundTripsEveryLengthAndByteValue) {
    Bytes bytes;
    for (int length = 0; length <= 100; ++length) {
        SCOPED_TRACE(length);
        const std::string text = Base64::Encode(bytes);
        ASSERT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        const CryptoResult decoded = Base64::Decode(text);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.bytes, bytes);
        bytes.push_back(static_cast<std::uint8_t>(length * 167 + 13));
    }
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)).bytes, all);
}

// A fault anywhere in a long text is found, and the reason names the first one.
TEST(Base64, ReportsTheFirstFaultAnywhereInALongText) {
    const std::string good = Base64::Encode(BytesOf(std::string(299, 'k')));  // ends in "="
    ASSERT_EQ(good.back(), '=');
    struct Case {
        std::size_t at;
        char replacement;
        std::string_view reason;
    };
    const Case cases[] = {
        {0, '*', "outside the alphabet"},
        {1, '=', "padding is misplaced"},
        {201, '\n', "outside the alphabet"},
        {good.size() - 5, '=', "padding is misplaced"},  // last group before the padded one
        {good.size() - 2, '-', "outside the alphabet"},  // inside the padded group
        {good.size() - 4, '=', "padding is misplaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        std::string text = good;
        text[c.at] = c.replacement;
        const CryptoResult decoded = Base64::Decode(text);
        ASSERT_FALSE(decoded);
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
        EXPECT_TRUE(decoded.bytes.empty());
    }
    // A bad character earlier in the text wins over non-canonical bits in the padded group.
    std::string both = good;
    both[10] = '#';
    both[both.size() - 2] = 'z';
    EXPECT_NE(Base64::Decode(both).error.find("outside the alphabet"), std::string::npos);
    both[10] = good[10];
    EXPECT_NE(Base64::Decode(both).error.find("non-zero bits"), std::string::npos);
}

// Every byte value, placed where long texts are decoded in bulk and where they are decoded one
// group at a time: exactly the 64 alphabet characters decode, to their index.
TEST(Base64, AcceptsExactlyTheAlphabetAtEveryPlace) {
    constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string base(400, 'A');
    for (const std::size_t at : {std::size_t{0}, std::size_t{37}, std::size_t{255}, std::size_t{398}}) {
        for (int c = 0; c < 256; ++c) {
            std::string text = base;
            text[at] = static_cast<char>(c);
            const CryptoResult decoded = Base64::Decode(text);
            const std::size_t index = Alphabet.find(static_cast<char>(c));
            if (index == std::string_view::npos) {
                EXPECT_FALSE(decoded) << "byte " << c << " at " << at;
                continue;
            }
            ASSERT_TRUE(decoded) << "byte " << c << " at " << at << ": " << decoded.error;
            // The six bits of character `at` start at bit 6 * at of the output.
            const std::size_t bit = at * 6;
            const unsigned pair = (decoded.bytes[bit / 8] << 8) |
                                  (bit / 8 + 1 < decoded.bytes.size() ? decoded.bytes[bit / 8 + 1] : 0u);
            EXPECT_EQ((pair >> (10 - bit % 8)) & 63, index) << "byte " << c << " at " << at;
        }
    }
}

}  // namespace
