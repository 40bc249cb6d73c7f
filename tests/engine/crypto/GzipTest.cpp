#include "engine/crypto/Gzip.h"

#include "tests/engine/crypto/HexText.h"
#include "tests/engine/crypto/LargestAllocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// `printf 'first member\n' > cargo.txt; gzip -9 -c -N cargo.txt | xxd -p`: carries the FNAME header field.
constexpr std::string_view GzipToolMember =
    "1f8b0808d211316b0203636172676f2e747874004bcb2c2a2e51c84dcd4d4a2de20200a7f4850a0d000000";
// `printf 'second\n' | gzip -c | xxd -p`
constexpr std::string_view GzipToolSecond = "1f8b08000000000000032b4e4dcecf4be102007ec00f0607000000";

Bytes Repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return BytesOf(all);
}

TEST(Gzip, RoundTripsEmptySmallAndLargeBuffers) {
    const Bytes cases[] = {Bytes(), BytesOf("a"), Repeated("road chunk 17; ", 20000)};
    for (const Bytes& data : cases) {
        SCOPED_TRACE(data.size());
        const CryptoResult packed = Gzip::Compress(data);
        ASSERT_TRUE(packed) << packed.error;
        ASSERT_GE(packed.bytes.size(), 18u) << "header and trailer";
        EXPECT_EQ(packed.bytes[0], 0x1F);
        EXPECT_EQ(packed.bytes[1], 0x8B);
        const CryptoResult unpacked = Gzip::Decompress(packed.bytes, data.size());
        ASSERT_TRUE(unpacked) << unpacked.error;
        EXPECT_EQ(unpacked.bytes, data);
    }
}

TEST(Gzip, ReadsMembersMadeByTheGzipToolAndConcatenatedMembers) {
    const CryptoResult one = Gzip::Decompress(FromHex(GzipToolMember), 1024);
    ASSERT_TRUE(one) << one.error;
    EXPECT_EQ(TextOf(one.bytes), "first member\n");

    Bytes both = FromHex(GzipToolMember);
    const Bytes second = FromHex(GzipToolSecond);
    both.insert(both.end(), second.begin(), second.end());
    const CryptoResult joined = Gzip::Decompress(both, 1024);
    ASSERT_TRUE(joined) << joined.error;
    EXPECT_EQ(TextOf(joined.bytes), "first member\nsecond\n");
}

TEST(Gzip, StopsAtTheOutputCap) {
    // A megabyte of zeros packs into about a kilobyte: the shape of a decompression bomb.
    const Bytes zeros(1 << 20, 0);
    const Bytes packed = Gzip::Compress(zeros, 9).bytes;
    ASSERT_LT(packed.size(), 4096u);

    EXPECT_TRUE(Gzip::Decompress(packed, zeros.size())) << "exactly the cap is allowed";
    const CryptoResult capped = Gzip::Decompress(packed, zeros.size() - 1);
    EXPECT_FALSE(capped);
    EXPECT_NE(capped.error.find("cap"), std::string::npos) << capped.error;
    EXPECT_TRUE(capped.bytes.empty()) << "no partial output is handed back";
}

// The output buffer is sized from the last member's length field, which understates a multi-member
// stream and can be forged: the result must never depend on it.
TEST(Gzip, OutputDoesNotDependOnTheTrailerLengthField) {
    const Bytes big = Repeated("axle load 11.5t; ", 40000);  // 680 kB, several buffer doublings
    const Bytes small = BytesOf("tail\n");
    Bytes stream = Gzip::Compress(big).bytes;
    const Bytes tail = Gzip::Compress(small).bytes;
    stream.insert(stream.end(), tail.begin(), tail.end());
    Bytes expected = big;
    expected.insert(expected.end(), small.begin(), small.end());

    const CryptoResult joined = Gzip::Decompress(stream, expected.size());
    ASSERT_TRUE(joined) << joined.error;
    EXPECT_EQ(joined.bytes, expected);

    // The cap still counts every member: one byte short fails in the last member.
    const CryptoResult capped = Gzip::Decompress(stream, expected.size() - 1);
    EXPECT_FALSE(capped);
    EXPECT_NE(capped.error.find("cap"), std::string::npos) << capped.error;

    // A forged length field (claiming 4 GB, or nothing) is caught by the length check, not trusted.
    for (const std::uint8_t forged : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
        SCOPED_TRACE(int{forged});
        Bytes lying = Gzip::Compress(big).bytes;
        std::fill(lying.end() - 4, lying.end(), forged);
        const CryptoResult result = Gzip::Decompress(lying, 64u << 20);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.bytes.empty());
    }
}

// A kilobyte file whose length field claims 64 MiB must not make the decoder reserve anything like
// that: memory follows what actually inflates.
TEST(Gzip, MemoryFollowsTheInflatedDataNotTheLengthField) {
    Bytes noise(1000);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    Bytes hostile = Gzip::Compress(noise, 0).bytes;  // stored: about as large as its content
    ASSERT_LT(hostile.size(), 1100u);
    const std::uint32_t claimed = 64u << 20;
    for (int i = 0; i < 4; ++i)
        hostile[hostile.size() - 4 + i] = static_cast<std::uint8_t>(claimed >> (8 * i));

    std::size_t largest = 0;
    {
        const LargestAllocation watch;
        const CryptoResult result = Gzip::Decompress(hostile, 64u << 20);
        largest = watch.Bytes();
        EXPECT_FALSE(result) << "the length check still catches the forged field";
    }
    EXPECT_LE(largest, std::size_t{256} << 10);
}

TEST(Gzip, RejectsDamagedInput) {
    const Bytes good = FromHex(GzipToolMember);
    Bytes badCrc = good;
    badCrc[badCrc.size() - 6] ^= 0xFF;  // inside the CRC-32 of the trailer
    Bytes badBody = good;
    badBody[22] ^= 0xFF;  // inside the deflate data
    Bytes trailing = good;
    trailing.push_back(0x00);

    struct Case {
        const char* why;
        Bytes data;
    };
    const Case cases[] = {
        {"empty", Bytes()},
        {"not gzip", BytesOf("plain text, not compressed")},
        {"zlib wrapper instead of gzip", FromHex("789c4b040000620062")},
        {"truncated", Bytes(good.begin(), good.end() - 5)},
        {"header only", Bytes(good.begin(), good.begin() + 10)},
        {"bad CRC", badCrc},
        {"corrupt deflate data", badBody},
        {"trailing garbage", trailing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CryptoResult result = Gzip::Decompress(c.data, 1024);
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(Gzip, RejectsLevelsOutsideZlibsRange) {
    EXPECT_FALSE(Gzip::Compress(BytesOf("x"), 10));
    EXPECT_FALSE(Gzip::Compress(BytesOf("x"), -2));
    EXPECT_TRUE(Gzip::Compress(BytesOf("x"), 0));
}

}  // namespace
