/*
 * Pins down which stored values convert to which requested types, and what a refused conversion
 * gives back. ConvertToType returns a result holding either a value or an error text, while
 * helpers such as ParseMesh return a plain optional. Scalars, vectors, references, arrays and
 * unsupported targets follow different rules, so each group has its own test. The tests share only
 * the constant null value.
 */
#include "multiplayer/sync/TypeConverter.h"

#include <gtest/gtest.h>

#include <array>

using namespace Orvex::MP;

namespace {

const NetValue Null{};

TEST(TypeConverterTest, ScalarsFollowTheConversionMatrix) {
    struct IntCase {
        NetValue data;
        std::optional<std::int32_t> expected;  // nothing: fails
        const char* why;
    };
    // A row with nothing expected must fail. Text is held to stricter rules than floats: 2.5f is
    // rounded to 2, but "4.0" is refused although it is whole.
    const IntCase ints[] = {
        {2.5f, 2, "a half rounds to the even neighbour"},
        {3.5f, 4, "a half rounds to the even neighbour"},
        {-2.5f, -2, "negative halves too"},
        {true, 1, "true is 1"},
        {std::string(" 42 "), 42, "white space around a decimal integer"},
        {std::string("-7"), -7, "a sign"},
        {std::string("4.0"), std::nullopt, "a decimal point is no integer"},
        {std::string("1e3"), std::nullopt, "nor an exponent"},
        {3e10f, std::nullopt, "out of range"},
        {std::uint8_t(200), 200, "a byte widens"},
        {Vector3(1, 2, 3), std::nullopt, "a vector is no number"},
    };
    for (const IntCase& c : ints) {
        const auto value = TypeConverter::ConvertToType<std::int32_t>(c.data);
        ASSERT_EQ(value.Ok(), c.expected.has_value()) << c.why << ": " << value.Error();
        if (c.expected) {
            EXPECT_EQ(value.Value(), *c.expected) << c.why;
        }
    }

    // Narrowing is checked, not wrapped: a plain cast would turn 256 into 0 and -1 into 255, both
    // of which look like good bytes.
    EXPECT_FALSE(TypeConverter::ConvertToType<std::uint8_t>(std::int32_t(256)).Ok());
    EXPECT_FALSE(TypeConverter::ConvertToType<std::uint8_t>(std::int32_t(-1)).Ok());
    // The fallback 0 differs from the expected 255, so a failed conversion cannot pass unnoticed.
    EXPECT_EQ(TypeConverter::ConvertToType<std::uint8_t>(std::string("255")).ValueOr(0), 255);
    EXPECT_FALSE(TypeConverter::ConvertToType<std::uint8_t>(std::string("256")).Ok());

    struct BoolCase {
        NetValue data;
        std::optional<bool> expected;
    };
    // Words are trimmed and matched without regard to case, while the text "1" is refused. Real
    // numbers are tested against zero, so 2 is true and 0.0f is false.
    const BoolCase bools[] = {
        {std::string("true"), true},      {std::string("  TRUE "), true}, {std::string("False"), false},
        {std::string("1"), std::nullopt}, {std::int32_t(2), true},        {0.0f, false},
    };
    for (const BoolCase& c : bools) {
        const auto value = TypeConverter::ConvertToType<bool>(c.data);
        ASSERT_EQ(value.Ok(), c.expected.has_value()) << TypeConverter::ParseString(c.data).ValueOr("?");
        if (c.expected) {
            EXPECT_EQ(value.Value(), *c.expected);
        }
    }

    // Floats read in the invariant culture whatever the machine's locale.
    EXPECT_FLOAT_EQ(TypeConverter::ConvertToType<float>(std::string("1,500.25")).ValueOr(0), 1500.25f);
    EXPECT_FLOAT_EQ(TypeConverter::ConvertToType<float>(std::string("-2.5e2")).ValueOr(0), -250.0f);
    // A comma passes in "1,500.25", where it groups thousands, but "1,5" must fail rather than
    // come out as 1.5 or 15.
    EXPECT_FALSE(TypeConverter::ConvertToType<float>(std::string("1,5")).Ok())
        << "a comma is no decimal mark";
    EXPECT_FLOAT_EQ(TypeConverter::ConvertToType<float>(std::int32_t(7)).ValueOr(0), 7.0f);

    EXPECT_EQ(TypeConverter::ConvertToType<std::string>(0.1f).ValueOr(""), "0.1");
    EXPECT_EQ(TypeConverter::ConvertToType<std::string>(true).ValueOr(""), "True");
    EXPECT_EQ(TypeConverter::ConvertToType<std::string>(JObject{{{"a", 1}}}).ValueOr(""), "{\n  \"a\": 1\n}");
}

TEST(TypeConverterTest, VectorsReadTheirCommaTextOrTheirOwnTypeOnly) {
    const auto v2 = TypeConverter::ConvertToType<Vector2>(std::string("3,4,5"));
    ASSERT_TRUE(v2.Ok()) << v2.Error();
    EXPECT_EQ(v2.Value(), Vector2(3, 4)) << "parts beyond the vector's size are ignored";
    EXPECT_FALSE(TypeConverter::ConvertToType<Vector2>(std::string("3")).Ok()) << "too few parts";
    EXPECT_FALSE(TypeConverter::ConvertToType<Vector2>(Vector3(1, 2, 3)).Ok()) << "another vector kind";

    EXPECT_EQ(TypeConverter::ConvertToType<Vector3>(std::string("1, 2, 3")).ValueOr({}), Vector3(1, 2, 3));
    EXPECT_FALSE(TypeConverter::ConvertToType<Vector3>(std::string("(1,2,3)")).Ok()) << "no brackets";
    EXPECT_FALSE(TypeConverter::ConvertToType<Vector3>(std::string("1,,3")).Ok()) << "an empty part";
    EXPECT_FALSE(TypeConverter::ConvertToType<Vector3>(std::int32_t(1)).Ok());

    const auto colour = TypeConverter::ConvertToType<Color>(std::string("1,0.5,0,1"));
    ASSERT_TRUE(colour.Ok()) << colour.Error();
    EXPECT_EQ(colour.Value(), Color(1, 0.5f, 0, 1));
    EXPECT_FALSE(TypeConverter::ConvertToType<Color>(Vector4(1, 1, 1, 1)).Ok());

    const auto cell = TypeConverter::ConvertToType<Vector3Int>(std::string("4,-5,6"));
    ASSERT_TRUE(cell.Ok()) << cell.Error();
    EXPECT_EQ(cell.Value(), (Vector3Int{4, -5, 6}));
    // Parts of an integer vector obey the integer text rules, so "1.5" fails instead of rounding
    // to 2.
    EXPECT_FALSE(TypeConverter::ConvertToType<Vector2Int>(std::string("1.5,2")).Ok());

    const Quaternion turn(0, 0.7071f, 0, 0.7071f);
    const Quaternion read = TypeConverter::ConvertToType<Quaternion>(turn).ValueOr({});
    // Components are compared as exact floats. A failed conversion would give the zero default and
    // miss on y and w.
    EXPECT_EQ((std::array{read.x, read.y, read.z, read.w}), (std::array{turn.x, turn.y, turn.z, turn.w}));
}

TEST(TypeConverterTest, ReferencesGiveNoneForOtherKindsWithoutFailing) {
    const auto texture = TypeConverter::ConvertToType<std::optional<TextureRef>>(std::string("wood"));
    // Two layers have to be told apart: the conversion succeeds, yet the optional inside is empty
    // because text is no texture. Checking Ok() alone is not enough.
    ASSERT_TRUE(texture.Ok());
    EXPECT_FALSE(texture.Value().has_value());
    // A default-built TextureRef still fills the optional, so having a value tells only that the
    // data was of the texture kind.
    EXPECT_TRUE(TypeConverter::ConvertToType<std::optional<TextureRef>>(TextureRef{}).Value().has_value());
    EXPECT_FALSE(TypeConverter::ParseJObject(JArray{}).has_value());
    EXPECT_TRUE(TypeConverter::ParseJArray(JArray{}).has_value());
    EXPECT_FALSE(TypeConverter::ParseMesh(Null).has_value());
}

TEST(TypeConverterTest, ArraysConvertElementWiseAndOnlyFromArrays) {
    const auto rounded =
        TypeConverter::ConvertToType<std::vector<std::int32_t>>(std::vector<float>{1.4f, 1.6f});
    ASSERT_TRUE(rounded.Ok()) << rounded.Error();
    EXPECT_EQ(rounded.Value(), (std::vector<std::int32_t>{1, 2}));

    EXPECT_FALSE(TypeConverter::ConvertToType<std::vector<std::int32_t>>(std::int32_t(3)).Ok())
        << "a single value is no array";
    EXPECT_FALSE(TypeConverter::ConvertToType<std::vector<std::int32_t>>(JArray{{1, 2}}).Ok())
        << "a JSON array is no array here";
    // Null is not an array and still succeeds, so the result alone cannot tell null from an array
    // without elements.
    EXPECT_TRUE(TypeConverter::ConvertToType<std::vector<std::int32_t>>(Null).Value().empty());

    const auto texts = TypeConverter::ParseArray<std::string>(std::vector<bool>{true, false});
    ASSERT_TRUE(texts.Ok());
    EXPECT_EQ(texts.Value(), (std::vector<std::string>{"True", "False"}));

    // 300 exceeds a byte, and the error names its zero-based index 1. No partial result comes
    // back, although 1 and 2 would fit.
    const auto bad = TypeConverter::ParseArray<std::uint8_t>(std::vector<std::int32_t>{1, 300, 2});
    ASSERT_FALSE(bad.Ok()) << "the first failing element fails the whole array";
    EXPECT_NE(bad.Error().find("element 1"), std::string::npos) << bad.Error();

    const auto points = TypeConverter::ParseArray<Vector2>(std::vector<std::string>{"1,2", "3,4"});
    ASSERT_TRUE(points.Ok()) << points.Error();
    EXPECT_EQ(points.Value()[1], Vector2(3, 4));
}

TEST(TypeConverterTest, AnUnsupportedTargetFailsNamingBothTypesButNullGivesItsDefault) {
    // An int fits a double without loss, but double is not a supported target, so even this
    // widening fails.
    const auto wide = TypeConverter::ConvertToType<double>(std::int32_t(1));
    ASSERT_FALSE(wide.Ok());
    EXPECT_EQ(wide.Error(), "Cannot convert from int to double");
    // Null is accepted even for an unsupported target, which is why the same double request now
    // succeeds with 0.0.
    const auto none = TypeConverter::ConvertToType<double>(Null);
    ASSERT_TRUE(none.Ok());
    EXPECT_EQ(none.Value(), 0.0);
    // The identity rotation would be (0, 0, 0, 1), so code that applies a rotation read from null
    // has to allow for all zeros.
    const Quaternion zero = TypeConverter::ConvertToType<Quaternion>(Null).Value();
    EXPECT_EQ((std::array{zero.x, zero.y, zero.z, zero.w}), (std::array{0.0f, 0.0f, 0.0f, 0.0f}))
        << "the default rotation is the zero vector, as for every vector kind";
    EXPECT_FALSE(TypeConverter::ConvertToType<std::vector<double>>(std::vector<float>{1.0f}).Ok());
}

}  // namespace
