#include "engine/crypto/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, DecodesValidTextOfEveryLength) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x9A";  // A, e acute, euro sign, truck
    EXPECT_EQ(Utf8::Decode(AsBytes(text)), std::u32string(U"A\u00E9\u20AC\U0001F69A"));
    EXPECT_TRUE(Utf8::IsValid(AsBytes(text)));
    EXPECT_EQ(Utf8::Sanitize(text), text);
}

TEST(Utf8, ReplacesEachMaximalInvalidSubpartWithOneReplacementCharacter) {
    struct Case {
        const char* why;
        std::string bytes;
        std::u32string decoded;
    };
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", U"a\uFFFDz"},
        {"two stray continuation bytes", "\x80\xBF", U"\uFFFD\uFFFD"},
        {"truncated 3-byte sequence counts once", "\xE2\x82z", U"\uFFFDz"},
        {"truncated at the end", "a\xF0\x9F\x9A", U"a\uFFFD"},
        {"overlong 2-byte form", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong 3-byte form", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead bytes", "\xF5\xFF", U"\uFFFD\uFFFD"},
        {"lead followed by ASCII",
         "\xC3"
         "A",
         U"\uFFFDA"},
        {"highest code point is valid", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Utf8::Decode(AsBytes(c.bytes)), c.decoded);
        const std::string sanitized = Utf8::Sanitize(c.bytes);
        EXPECT_TRUE(Utf8::IsValid(AsBytes(sanitized)));
        EXPECT_EQ(Utf8::Decode(AsBytes(sanitized)), c.decoded) << "sanitising keeps the same characters";
    }
}

TEST(Utf8, AppendReplacesCodePointsThatHaveNoEncoding) {
    std::string text;
    Utf8::Append(text, 0xD800);
    Utf8::Append(text, 0x110000);
    EXPECT_EQ(text, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace

namespace {

// Valid exactly when decoding and encoding again gives the same bytes: the sequence-by-sequence
// reading, without the word-at-a-time skip over ASCII.
bool ValidByDecoding(const std::string& text) {
    std::string again;
    for (const char32_t c : Utf8::Decode(AsBytes(text))) Utf8::Append(again, c);
    return again == text;
}

TEST(Utf8, AsciiSkipAgreesWithSequenceReadingWhereverASequenceFalls) {
    const std::string pieces[] = {
        "\xC3\xA9",          // two bytes
        "\xE2\x80\x94",      // three bytes
        "\xF0\x9F\x9A\x9A",  // four bytes
        "\x80",              // stray continuation
        "\xC3",              // truncated before ASCII
        "\xE2\x80",          // truncated three-byte
        "\xC0\xAF",          // overlong
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xC3\xA9\xC3",      // valid then truncated in one run
    };
    for (const auto& piece : pieces) {
        // Slide the piece over the 8-byte word boundaries, with ASCII on both sides.
        for (size_t offset = 0; offset < 12; ++offset) {
            const std::string text = std::string(offset, 'a') + piece + "bcdefghijklmnop";
            EXPECT_EQ(Utf8::IsValid(AsBytes(text)), ValidByDecoding(text))
                << "piece of " << piece.size() << " bytes at offset " << offset;
        }
        const std::string atEnd = std::string(13, 'a') + piece;
        EXPECT_EQ(Utf8::IsValid(AsBytes(atEnd)), ValidByDecoding(atEnd)) << "piece at the very end";
    }
    EXPECT_TRUE(Utf8::IsValid(AsBytes("")));
}

TEST(Utf8, NextReadsOneCodePointAtATimeAsDecodeDoes) {
    const std::string text = "a\u00e9\xC3(\xED\xA0\x80\U0001F69A";
    std::u32string stepped;
    for (std::size_t at = 0; at < text.size();) stepped += Utf8::Next(text, at);
    EXPECT_EQ(stepped, Utf8::Decode(AsBytes(text)));
}

TEST(Utf8, UpperCaseIsOneCodePointOrUnchanged) {
    struct Case {
        char32_t in;
        char32_t out;
    };
    const Case cases[] = {
        {U'a', U'A'},       {U'Z', U'Z'},  {U'1', U'1'},
        {0xE9, 0xC9},       {0xFF, 0x178}, {0x3B1, 0x391},  // Greek alpha
        {0x434, 0x414},                                     // Cyrillic de
        {0xDF, 0xDF},        // sharp s: its upper case is two letters, so it stays
        {0x131, U'I'},       // dotless i
        {0x10428, 0x10400},  // Deseret, beyond the first plane
        {0x4E00, 0x4E00},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::UpperCase(c.in), c.out) << std::hex << std::uint32_t(c.in);
}

}  // namespace
