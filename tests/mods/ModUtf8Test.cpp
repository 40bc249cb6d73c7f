#include "mods/ModUtf8.h"

#include "engine/crypto/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

TEST(ModUtf8, AgreesWithTheFullDecoderWhereverASequenceFalls) {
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
        // Slide the piece over the 8-byte word boundaries of the fast path, with ASCII on both sides.
        for (size_t offset = 0; offset < 12; ++offset) {
            const std::string text = std::string(offset, 'a') + piece + "bcdefghijklmnop";
            EXPECT_EQ(ModUtf8::IsValid(AsBytes(text)), Utf8::IsValid(AsBytes(text)))
                << "piece of " << piece.size() << " bytes at offset " << offset;
        }
        const std::string atEnd = std::string(13, 'a') + piece;
        EXPECT_EQ(ModUtf8::IsValid(AsBytes(atEnd)), Utf8::IsValid(AsBytes(atEnd))) << "piece at the very end";
    }
}

TEST(ModUtf8, ReplacesInvalidSequencesAndKeepsValidTextAsIs) {
    EXPECT_EQ(ModUtf8::ToText(AsBytes("Stra\xC3\x9F"
                                      "e")),
              "Stra\xC3\x9F"
              "e");
    EXPECT_EQ(ModUtf8::ToText(AsBytes("A\xFF"
                                      "B")),
              "A\xEF\xBF\xBD"
              "B");
    EXPECT_TRUE(ModUtf8::IsValid(AsBytes("")));
}

}  // namespace
}  // namespace Orvex
