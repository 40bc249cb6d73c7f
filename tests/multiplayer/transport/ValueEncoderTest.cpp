/*
 * Compares the bytes ValueEncoder writes for each kind of value with hand-written hex, in the
 * layout the decoder tests read. The last test covers the one refusal, a text too long for its
 * length field, both directly and through the codec.
 */
#include "multiplayer/transport/ValueEncoder.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

namespace Orvex::MP {
namespace {

using Testing::Hex;

std::vector<std::uint8_t> Encode(const NetValue& value, int precision = 3) {
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(ValueEncoder::ValueBytes(value, precision, out)) << TypeName(TypeOf(value));
    return out;
}

// Each byte brings its own leading space, so the result can be appended straight to other hex
// text.
std::string Zeros(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += " 00";
    return text;
}

TEST(ValueEncoder, ArraysCarryNoCount) {
    EXPECT_EQ(Encode(std::vector<std::string>{"ab", ""}), Hex("02 00 61 62 00 00"));
    EXPECT_EQ(Encode(std::vector<bool>{true, false, true}), Hex("80 00 80"));
    EXPECT_EQ(Encode(std::vector<std::int32_t>{1, 0, 256}), Hex("10 01 00 20 00 01"));
    EXPECT_EQ(Encode(std::vector<Vector2Int>{Vector2Int(-1, 2)}), Hex("90 01 10 02"));
    EXPECT_EQ(Encode(std::vector<std::uint8_t>{0, 255}), Hex("00 FF"));
    EXPECT_EQ(Encode(std::uint8_t{7}), Hex("07"));
    EXPECT_EQ(Encode(Color(1, 0, 0.5f, 1)), Hex("10 01 00 02 F4 01 10 01"));
    // A texture or material reference encodes successfully to no bytes; Encode itself checks the
    // success.
    EXPECT_TRUE(Encode(TextureRef{}).empty());
    EXPECT_TRUE(Encode(MaterialRef{}).empty());
}

TEST(ValueEncoder, MeshLayoutHoldsByteCountsOfItsCounts) {
    MeshData mesh;
    mesh.vertices = {Vector3(1, 2, 3)};
    mesh.triangles = {0, 300};
    mesh.uv = {Vector2(0.5f, 1)};
    // Each of the three sections opens with a 16-byte field, which is why an empty mesh is 48
    // zeros. An index has a spec byte, a four-byte length and then its bytes: 300 is 0x012C, sent
    // as 2C 01.
    const auto expected = Hex("01" + Zeros(15) + " 10 01 10 02 10 03" +  // 1 vertex: its count's byte count
                              " 01" + Zeros(15) +                        // 2 indices: byte count 1
                              " 00 00 00 00 00" +                        // index 0: spec 0, field 0
                              " 20 02 00 00 00 2C 01" +                  // index 300: spec, field 2, bytes
                              " 01" + Zeros(15) + " 02 F4 01 10 01");    // 1 coordinate (0.5, 1)
    EXPECT_EQ(Encode(mesh), expected);
    EXPECT_EQ(Encode(MeshData{}), Hex(Zeros(48)));
}

TEST(ValueEncoder, JsonIsSentIndented) {
    EXPECT_EQ(Encode(JObject{nlohmann::json{{"a", 1}}}), Testing::Ascii("{\n  \"a\": 1\n}"));
    EXPECT_EQ(Encode(JArray{nlohmann::json::array()}), Testing::Ascii("[]"));
}

TEST(ValueEncoder, TextArrayElementOverTheLimitIsRefused) {
    std::string storage;
    std::span<const std::uint8_t> bytes;
    // The length field has 16 bits, so 65535 (FF FF) is the longest text that fits. With the two
    // length bytes that makes 65537 bytes.
    EXPECT_FALSE(ValueEncoder::ExtraValue(std::vector<std::string>{std::string(65536, 'x')}, storage, bytes));
    EXPECT_TRUE(ValueEncoder::ExtraValue(std::vector<std::string>{std::string(65535, 'x')}, storage, bytes));
    EXPECT_EQ(bytes.size(), 65537u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);

    Testing::CodecFixture f;
    Testing::LogCapture log;
    // Through the codec the same refusal shows up as a return of 0 and a text in LastWriteError.
    EXPECT_EQ(f.codec->CommandAdd("T", 0, NetValue(std::vector<std::string>{std::string(70000, 'y')})), 0);
    EXPECT_FALSE(f.codec->LastWriteError().empty());
}

}  // namespace
}  // namespace Orvex::MP
