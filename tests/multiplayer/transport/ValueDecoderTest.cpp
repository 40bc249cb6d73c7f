/*
 * Feeds hand-written byte regions to ValueDecoder and checks the value, the element count and the
 * error it reports. The Decode helper turns hex text into bytes and gathers all results in one
 * Decoded. The tests go from single numbers to arrays, vectors and JSON, and end with regions that
 * must be refused because their contents do not match what they announce.
 */
#include "multiplayer/transport/ValueDecoder.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

namespace Orvex::MP {
namespace {

using Testing::Hex;

// count starts at -1, which no test expects, so a decoder that leaves it unset is noticed even
// where the right answer is 0.
struct Decoded {
    bool ok = false;
    NetValue value;
    int count = -1;
    std::string error;
};

Decoded Decode(ValueType type, const std::string& hex, int precision = 3) {
    Decoded d;
    const auto bytes = Hex(hex);
    d.ok = ValueDecoder::Decode(type, bytes, precision, d.value, d.count, d.error);
    return d;
}

TEST(ValueDecoder, NumbersAndScalars) {
    EXPECT_EQ(std::get<std::int32_t>(Decode(ValueType::Int, "00").value), 0);
    // A number opens with a spec byte: the top bit is the sign, the next three bits the count of
    // integer bytes, the low four the count of fraction bytes. 0x90 is therefore negative with one
    // integer byte, giving -5.
    EXPECT_EQ(std::get<std::int32_t>(Decode(ValueType::Int, "90 05").value), -5);
    EXPECT_EQ(std::get<std::int32_t>(Decode(ValueType::Int, "C0 00 00 00 80").value), -2147483647 - 1);
    // An integer ignores fraction bytes its spec byte announces: they are not even skipped.
    EXPECT_EQ(std::get<std::int32_t>(Decode(ValueType::Int, "11 07 09").value), 7);
    // 0x12 announces one integer byte and two fraction bytes, low byte first: 0C is 12 and 59 01
    // is 0x0159, or 345. At precision 3 the fraction is divided by 1000.
    EXPECT_EQ(std::get<float>(Decode(ValueType::Float, "12 0C 59 01").value), 12.0f + 345.0f / 1000.0f);
    EXPECT_EQ(std::get<float>(Decode(ValueType::Float, "92 0C 59 01").value), -(12.0f + 345.0f / 1000.0f));
    EXPECT_EQ(std::get<float>(Decode(ValueType::Float, "11 03 07", 0).value), 10.0f);  // divisor 1
    EXPECT_EQ(std::get<float>(Decode(ValueType::Float, "80").value), -0.0f);
    // The top bit decides a bool: 0x80 is true, while 0x7F is false although it is not zero.
    EXPECT_TRUE(std::get<bool>(Decode(ValueType::Bool, "80").value));
    EXPECT_FALSE(std::get<bool>(Decode(ValueType::Bool, "7F").value));
    EXPECT_EQ(std::get<std::uint8_t>(Decode(ValueType::Byte, "F5 01").value), 0xF5);
    // The length is given explicitly because a string built from the bare literal would end at the
    // embedded zero.
    EXPECT_EQ(std::get<std::string>(Decode(ValueType::String, "61 00 62").value), std::string("a\0b", 3));
    // Invalid UTF-8 reads as U+FFFD, so what is handed on is always valid text.
    EXPECT_EQ(std::get<std::string>(Decode(ValueType::String, "61 FF 62 E2 82").value),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ValueDecoder, ArraysAndTheirCounts) {
    // No count is sent; numbers are read until the region ends. 10 01 is 1, 00 is 0 and 20 00 01
    // is 256.
    auto ints = Decode(ValueType::IntArray, "10 01 00 20 00 01");
    EXPECT_EQ(std::get<std::vector<std::int32_t>>(ints.value), (std::vector<std::int32_t>{1, 0, 256}));
    EXPECT_EQ(ints.count, 3);
    auto empty = Decode(ValueType::IntArray, "");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(std::get<std::vector<std::int32_t>>(empty.value).empty());
    EXPECT_EQ(empty.count, 0);
    // Each text follows its length in two bytes, low byte first: 02 00 leads "ab" and 00 00 an
    // empty text.
    auto texts = Decode(ValueType::StringArray, "02 00 61 62 00 00");
    EXPECT_EQ(std::get<std::vector<std::string>>(texts.value), (std::vector<std::string>{"ab", ""}));
    EXPECT_EQ(texts.count, 2);
    // A lone zero after the texts (packet padding) is one more empty text.
    EXPECT_EQ(Decode(ValueType::StringArray, "01 00 61 00").count, 2);
    auto bools = Decode(ValueType::BoolArray, "FF 00 80");
    EXPECT_EQ(std::get<std::vector<bool>>(bools.value), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Decode(ValueType::ByteArray, "01 02 03 04 05").count, 5);
    // 12 01 F4 01 is 1 + 500/1000, and 91 02 FA is -(2 + 250/1000).
    auto floats = Decode(ValueType::FloatArray, "12 01 F4 01 00 91 02 FA");
    EXPECT_EQ(std::get<std::vector<float>>(floats.value), (std::vector<float>{1.5f, 0.0f, -2.25f}));
}

TEST(ValueDecoder, VectorsTakeTheirComponentsAndGroups) {
    // Four numbers 1 2 3 4 and a fifth 5.
    const std::string four = "10 01 10 02 10 03 10 04";
    auto pairs = Decode(ValueType::Vector2Array, four);
    ASSERT_TRUE(pairs.ok);
    const auto& v = std::get<std::vector<Vector2>>(pairs.value);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].x, 3.0f);
    EXPECT_EQ(v[1].y, 4.0f);
    EXPECT_EQ(pairs.count, 2);
    EXPECT_EQ(Decode(ValueType::Vector2Array, four + " 10 05").count, 2);  // short trailing group dropped
    // A single vector takes the numbers it needs and ignores the rest, but too few numbers is an
    // error, unlike a short last group in an array.
    auto three = Decode(ValueType::Vector3, four);
    ASSERT_TRUE(three.ok);
    EXPECT_EQ(std::get<Vector3>(three.value).z, 3.0f);
    EXPECT_FALSE(Decode(ValueType::Vector3, "10 01 10 02").ok);
    EXPECT_FALSE(Decode(ValueType::Quaternion, "10 01 10 02 10 03").ok);
    auto ints = Decode(ValueType::Vector3IntArray, "10 01 90 02 00 10 04 10 05 10 06");
    ASSERT_TRUE(ints.ok);
    EXPECT_EQ(std::get<std::vector<Vector3Int>>(ints.value)[0], (Vector3Int{1, -2, 0}));
    auto color = Decode(ValueType::Color, "00 10 01 01 01 00");  // 0 1 0.001 0 at precision 3
    ASSERT_TRUE(color.ok);
    EXPECT_EQ(std::get<Color>(color.value).g, 1.0f);
    EXPECT_EQ(std::get<Color>(color.value).b, 0.001f);
}

TEST(ValueDecoder, JsonValues) {
    const auto array = Testing::Ascii("[1, \"two\"]\0\0");
    NetValue value;
    int count = 0;
    std::string error;
    ASSERT_TRUE(ValueDecoder::Decode(ValueType::JArray, array, 3, value, count, error)) << error;
    EXPECT_EQ(std::get<JArray>(value).value, nlohmann::json::parse("[1, \"two\"]"));
    EXPECT_EQ(count, 0);
    const auto object = Testing::Ascii("{\"a\": {\"b\": true}}");
    ASSERT_TRUE(ValueDecoder::Decode(ValueType::JObject, object, 3, value, count, error));
    EXPECT_TRUE(std::get<JObject>(value).value["a"]["b"].get<bool>());
    EXPECT_FALSE(ValueDecoder::Decode(ValueType::JObject, array, 3, value, count, error));
    EXPECT_FALSE(ValueDecoder::Decode(ValueType::JArray, Testing::Ascii("[1,"), 3, value, count, error));
    // The brackets balance, so this is well-formed JSON, refused only for its depth of 200.
    const auto deep = Testing::Ascii(std::string(200, '[') + std::string(200, ']'));
    EXPECT_FALSE(ValueDecoder::Decode(ValueType::JArray, deep, 3, value, count, error));
}

TEST(ValueDecoder, TypesWithoutDecoderGiveNoValue) {
    for (const ValueType type :
         {ValueType::Texture2D, ValueType::Material, ValueType::Mesh, ValueType::None}) {
        auto d = Decode(type, "01 02 03");
        // Such a type counts as success with an empty value, so callers have to look at the value
        // and not just at ok.
        EXPECT_TRUE(d.ok);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(d.value));
        EXPECT_EQ(d.count, 0);
    }
}

TEST(ValueDecoder, MalformedRegionsAreRejectedNotOverread) {
    // One bad element fails the whole region: in 10 01 30 01 the first number is complete, but the
    // second announces three bytes and has one. An empty region is an error for a single number,
    // though it is a valid empty array.
    const struct {
        ValueType type;
        const char* hex;
    } cases[] = {
        {ValueType::Int, "50 01 02 03 04 05"},       // integer part of 5 bytes
        {ValueType::Float, "15 01 01 02 03 04 05"},  // fraction part of 5 bytes
        {ValueType::Int, "20 01"},                   // runs past the region
        {ValueType::Float, "12 01 F4"},
        {ValueType::IntArray, "10 01 30 01"},
        {ValueType::Int, ""},
        {ValueType::Bool, ""},
        {ValueType::Byte, ""},
        {ValueType::StringArray, "05 00 61 62"},
        {ValueType::StringArray, "03"},  // a lone count byte that is not zero
        {ValueType::Vector2, "10 01"},
    };
    for (const auto& c : cases) {
        auto d = Decode(c.type, c.hex);
        EXPECT_FALSE(d.ok) << TypeName(c.type) << " " << c.hex;
        EXPECT_FALSE(d.error.empty());
    }
}

}  // namespace
}  // namespace Orvex::MP
