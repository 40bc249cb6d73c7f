/*
 * Checks the packing of number and vector arrays into Base64 text, where a block is one type byte
 * followed by 32-bit little-endian words. Packing and unpacking are tested against fixed text,
 * against raw bytes and against each other. Text that cannot be decoded gives an empty optional,
 * which differs from a decoded block that holds no elements.
 */
#include "mods/PackedArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvex {
namespace {

TEST(PackedArray, WritesTheDocumentedBlocks) {
    const std::vector<int> triangle = {0, 1, 2};
    // Three ints take 1 + 3 * 4 = 13 bytes, which Base64 turns into 20 characters including two of
    // padding.
    EXPECT_EQ(PackedArray::PackInts(triangle), "AQAAAAABAAAAAgAAAA==");
    const std::vector<float> vector = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(PackedArray::PackFloats(vector), "AAAAgD8AAABAAABAQA==");
    EXPECT_EQ(PackedArray::PackFloats({}), "AA==");
    const std::vector<Vector3> vertices = {{1.0f, 2.0f, 3.0f}};
    // The payload equals that of the three floats above; only the type byte differs, 5 here and 0
    // there.
    EXPECT_EQ(PackedArray::PackVector3s(vertices), "BQAAgD8AAABAAABAQA==");
}

TEST(PackedArray, MeshArraysReadWholeElementsOnly) {
    const auto one = PackedArray::UnpackVector3s("BQAAgD8AAABAAABAQA==");
    ASSERT_TRUE(one.has_value());
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ((*one)[0].z, 3.0f);
    // The same block cut to two floats holds no whole vertex; as Vector2 it holds one.
    const std::string twoFloats = Base64::Encode(Bytes{5, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40});
    // After the type byte 8 bytes remain: too few for the 12 of a Vector3, exactly enough for one
    // Vector2. The type byte 5 does not prevent the second reading.
    EXPECT_TRUE(PackedArray::UnpackVector3s(twoFloats)->empty());
    ASSERT_EQ(PackedArray::UnpackVector2s(twoFloats)->size(), 1u);
    EXPECT_TRUE(PackedArray::UnpackVector3s("BQ==")->empty()) << "a one-byte block is an empty vertex list";

    const std::vector<Vector2> uv = {{0.0f, 1.0f}, {0.5f, 0.25f}};
    const auto back = PackedArray::UnpackVector2s(PackedArray::PackVector2s(uv));
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].x, 0.5f);
    EXPECT_EQ((*back)[1].y, 0.25f);
    EXPECT_EQ(Base64::Decode(PackedArray::PackVector2s(uv)).bytes[0], 4)
        << "uv arrays carry ArrayType Vector2";
}

TEST(PackedArray, WordsAreLittleEndianTwosComplementAndIeeeSingles) {
    // -2 as Int32 is FE FF FF FF; -2.0f is 00 00 00 C0.
    const std::vector<int> ints = {-2};
    const auto intBytes = Base64::Decode(PackedArray::PackInts(ints)).bytes;
    EXPECT_EQ(intBytes, (Bytes{1, 0xFE, 0xFF, 0xFF, 0xFF}));
    const std::vector<float> floats = {-2.0f};
    const auto floatBytes = Base64::Decode(PackedArray::PackFloats(floats)).bytes;
    EXPECT_EQ(floatBytes, (Bytes{0, 0x00, 0x00, 0x00, 0xC0}));
}

TEST(PackedArray, ReadsWholeElementsAndIgnoresTheTypeByteAndTheRest) {
    struct Case {
        Bytes block;
        std::vector<float> expected;
        const char* why;
    };
    const Case cases[] = {
        {{7}, {}, "one byte is an empty array whatever its type byte says"},
        {{0, 0, 0, 0x80}, {}, "a partial word is not read"},
        {{6, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}, {1.0f, 2.0f}, "the type byte is not compared"},
        {{0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0xAA},
         {1.0f, 2.0f},
         "bytes after the last whole word are ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PackedArray reader;
        // The list starts with a leftover value, so a read that appended or left the list alone
        // would fail the comparison, even where no elements are expected. In the last case 9
        // payload bytes give two words and the ninth byte is dropped.
        std::vector<float> list = {9.0f};
        ASSERT_TRUE(reader.ConvertBase64ToValue<float>(Base64::Encode(c.block), list, ArrayType::Float, 1,
                                                       &PackedArray::ConvertToFloat));
        EXPECT_EQ(list, c.expected) << "the list is emptied first";
    }
}

TEST(PackedArray, RoundTripsAndRefusesWhatIsNotBase64) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    const std::vector<int> indices = {0, -1, 2147483647, -2147483647 - 1, 42};
    EXPECT_EQ(PackedArray::UnpackInts(PackedArray::PackInts(indices)), indices);
    const std::vector<float> values = {0.1f, -0.0f, 3.4e38f, 1e-45f};
    EXPECT_EQ(PackedArray::UnpackFloats(PackedArray::PackFloats(values)), values);

    EXPECT_FALSE(PackedArray::UnpackFloats("not base64!").has_value());
    EXPECT_FALSE(PackedArray::UnpackFloats("").has_value()) << "no text is no array";
    // With its padding character this text would decode to five bytes, the type byte and 1.0f, so
    // the missing padding alone causes the refusal.
    EXPECT_FALSE(PackedArray::UnpackFloats("AAAAgD8").has_value()) << "unpadded Base64 is refused";
}

}  // namespace
}  // namespace Orvex
