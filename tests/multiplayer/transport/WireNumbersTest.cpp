/*
 * Pins the number format shared by the encoder and the decoder, together with the byte helpers
 * around it. Integers and floats are encoded through ValueEncoder and compared with hex rows; the
 * WireNumbers functions for spec bytes, byte counts, cutting, searching and printing are then
 * called directly. The rows fix exact bytes, so a change in rounding or byte order shows up here.
 */
#include "multiplayer/transport/WireNumbers.h"

#include "CodecTestSupport.h"
#include "multiplayer/transport/ValueEncoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Orvex::MP {
namespace {

using Testing::Hex;
namespace W = WireNumbers;

std::vector<std::uint8_t> EncodeInt(std::int32_t n) {
    std::vector<std::uint8_t> out;
    ValueEncoder::AppendInt(out, n);
    return out;
}

std::vector<std::uint8_t> EncodeFloat(float x, int precision) {
    std::vector<std::uint8_t> out;
    ValueEncoder::AppendFloat(out, x, precision);
    return out;
}

// Rows computed outside this code (Python's struct, rounding each step to float32): the fraction
// is |x| less its whole part, times 10^precision, each rounded to single precision, then cut. The
// rows marked "single" come out one lower when the product is computed in double, so they pin the
// arithmetic, not just the layout.
TEST(WireNumbers, FloatFractionsUseSinglePrecisionArithmetic) {
    // For 5.908 at precision 3 the fraction becomes 908, or 0x038C, sent as 8C 03. For 1.15 at
    // precision 2 the stored float is slightly below 1.15, so its fraction comes to 14.99... and
    // is cut to 14 (0E), not rounded to 15.
    const struct {
        float x;
        int precision;
        const char* hex;
        bool differsInDouble;
    } cases[] = {
        {5.908f, 3, "12 05 8C 03", true},    {-5.908f, 3, "92 05 8C 03", true},
        {0.29f, 2, "01 1D", true},           {0.57f, 2, "01 39", true},
        {0.7f, 7, "03 C0 CF 6A", true},      {0.3f, 1, "01 03", false},
        {12.34f, 2, "11 0C 22", false},      {3.14159f, 5, "12 03 4F 37", false},
        {9.999f, 3, "12 09 E6 03", false},   {123.456f, 3, "12 7B C8 01", false},
        {65535.9f, 1, "21 FF FF 08", false}, {1.15f, 2, "11 01 0E", false},
        {-0.1f, 1, "81 01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << " at " << c.precision << (c.differsInDouble ? " (single)" : ""));
        EXPECT_EQ(EncodeFloat(c.x, c.precision), Hex(c.hex));
    }
}

TEST(WireNumbers, IntegerEncodings) {
    // The spec byte is the sign bit plus 16 times the number of magnitude bytes, so -5 gives 0x80
    // + 0x10 = 0x90. Leading zero bytes are left out, and zero is the spec byte alone.
    const struct {
        std::int32_t n;
        const char* hex;
    } cases[] = {
        {0, "00"},
        {1, "10 01"},
        {-5, "90 05"},
        {255, "10 FF"},
        {256, "20 00 01"},
        {65535, "20 FF FF"},
        {65536, "30 00 00 01"},
        {16777216, "40 00 00 00 01"},
        {2147483647, "40 FF FF FF 7F"},
        {-2147483647 - 1, "C0 00 00 00 80"},  // magnitude 2^31 still fits the 4 bytes
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeInt(c.n), Hex(c.hex)) << c.n;
}

TEST(WireNumbers, FloatEncodingsUseSinglePrecisionFractions) {
    // The sign survives when all digits are cut away: -0.0005 becomes 80, a negative number
    // without bytes, while -0.0 is sent as a plain 00. A zero fraction takes no bytes whatever the
    // precision, as 1.0 at precision 7 shows.
    const struct {
        float x;
        int precision;
        const char* hex;
    } cases[] = {
        {12.345f, 3, "12 0C 59 01"},
        {-12.345f, 3, "92 0C 59 01"},
        {1.5f, 3, "12 01 F4 01"},
        {-2.25f, 3, "91 02 FA"},
        {0.0f, 3, "00"},
        {-0.0f, 3, "00"},
        {0.0005f, 3, "00"},
        {-0.0005f, 3, "80"},
        {0.1f, 0, "00"},  // precision 0 keeps the whole part only
        {-0.1f, 0, "80"},
        {3.75f, 1, "11 03 07"},
        {1.0f, 7, "10 01"},
        {std::nanf(""), 3, "00"},      // no form on the wire: sent as zero
        {1e20f, 3, "40 FF FF FF 7F"},  // saturates
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeFloat(c.x, c.precision), Hex(c.hex)) << c.x << " p" << c.precision;
}

TEST(WireNumbers, SpecBytesAndByteCounts) {
    EXPECT_EQ(W::NumberByteRequiredCalc(0), 0);
    EXPECT_EQ(W::NumberByteRequiredCalc(-255), 1);
    EXPECT_EQ(W::NumberByteRequiredCalc(16777215), 3);
    EXPECT_EQ(W::NumberByteRequiredCalc(16777216), 4);
    // 300 needs two bytes: 0x80 for the sign plus 0x20.
    EXPECT_EQ(W::NumberSpecs(-300), 0xA0);
    EXPECT_EQ(W::NumberSpecs(12.345f, 3), 0x12);
    EXPECT_EQ(W::NumberSpecs(-0.0005f, 3), 0x80);
    const auto parts = W::SplitSpec(0xC4);
    EXPECT_TRUE(parts.negative);
    EXPECT_EQ(parts.integerBytes, 4);
    EXPECT_EQ(parts.fractionBytes, 4);
    EXPECT_EQ(W::FloatFormatter(12.3456f, 2), 12.34f);
    // Digits are cut toward zero, so the result is -12 and not -13.
    EXPECT_EQ(W::FloatFormatter(-12.3456f, 0), -12.0f);
}

TEST(WireNumbers, DeniedValuesAreExactlyTheNineteen) {
    int denied = 0;
    // Counting over all 256 values catches a check that denies too much; the walk over
    // BlockFirstByte catches one that misses a listed value.
    for (int b = 0; b < 256; ++b) denied += W::DeniedFirstByteCheck(static_cast<std::uint8_t>(b)) ? 1 : 0;
    EXPECT_EQ(denied, 19);
    for (const std::uint8_t b : W::BlockFirstByte) EXPECT_TRUE(W::DeniedFirstByteCheck(b));
    EXPECT_FALSE(W::DeniedFirstByteCheck(2));
    EXPECT_FALSE(W::DeniedFirstByteCheck(239));
}

TEST(WireNumbers, SearchCountAndPrint) {
    const auto src = Hex("05 07 07 07 09 07");
    // The optional last argument is the index where the search starts. The pair 07 07 begins at 1
    // and 2, so a start of 3 finds nothing; a start at the end of the array or a pattern longer
    // than it also gives -1.
    EXPECT_EQ(W::SearchByteArray(src, Hex("07 07")), 1);
    EXPECT_EQ(W::SearchByteArray(src, Hex("07 07"), 2), 2);
    EXPECT_EQ(W::SearchByteArray(src, Hex("07 07"), 3), -1);
    EXPECT_EQ(W::SearchByteArray(src, Hex("07 09 07")), 3);
    EXPECT_EQ(W::SearchByteArray(src, Hex("07"), 6), -1);
    EXPECT_EQ(W::SearchByteArray(src, Hex("05 07 07 07 09 07 01")), -1);
    // The matches at 1 and 2 share a byte; a search that skipped past each match would count one.
    EXPECT_EQ(W::CountOverlapping(src, Hex("07 07")), 2);
    EXPECT_EQ(W::PrintByteArray(Hex("01 02 03")), "new byte[] { 1, 2, 3 }");
    // With 0 as the second argument the first byte is still printed, so it does not act as a plain
    // count.
    EXPECT_EQ(W::PrintByteArray(Hex("01 02 03"), 0, "x: "), "x: new byte[] { 1 }");
    // The low byte comes first, and fewer than four bytes are accepted, with the missing high ones
    // taken as zero.
    EXPECT_EQ(W::Byte2Int32(Hex("01 02")), 0x0201);
    EXPECT_EQ(W::Byte2Int32(Hex("00 00 00 80")), -2147483647 - 1);
}

}  // namespace
}  // namespace Orvex::MP
