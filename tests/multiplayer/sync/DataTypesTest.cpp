/*
 * Checks how JSON, as text or already parsed, becomes a typed network value under a given type
 * name. Tables cover names that select a type, names that fall back to an untyped reading, and
 * input that must fail. The last test compares the two conversion routes, so a change to one has
 * to be matched in the other.
 */
#include "multiplayer/sync/DataTypes.h"

#include "multiplayer/transport/NetValueJson.h"

#include <gtest/gtest.h>

using namespace Orvex::MP;

namespace {

TEST(DataTypesTest, KnownNamesReadTheirTypeAndOthersReadUntyped) {
    const auto vector = DataTypes::ConvertDataType(R"({"x":1,"y":2,"z":3})", "Vector3");
    ASSERT_TRUE(vector.Ok()) << vector.Error();
    EXPECT_EQ(TypeOf(vector.Value()), ValueType::Vector3);

    struct Case {
        const char* data;
        const char* type;
        ValueType expected;
    };
    // 9999999999 exceeds 2147483647, the largest 32-bit integer, so it is expected as Float and
    // not as a wrapped Int.
    const Case cases[] = {
        {"12", "Some.Unknown.Type", ValueType::Int},  // no such type: the untyped number
        {"12", "int", ValueType::Int},
        {"1.5", "float", ValueType::Float},
        {"\"Diesel\"", "string", ValueType::String},
        {"true", "", ValueType::Bool},
        {"{\"a\":1}", "Orvex.GameManager", ValueType::JObject},  // a program type is never reached
        {"[1,2]", "nothing", ValueType::JArray},
        {"9999999999", "", ValueType::Float},
    };
    for (const Case& c : cases) {
        const auto value = DataTypes::ConvertDataType(c.data, c.type);
        ASSERT_TRUE(value.Ok()) << c.data << " as " << c.type << ": " << value.Error();
        EXPECT_EQ(TypeOf(value.Value()), c.expected) << c.data << " as " << c.type;
    }
}

TEST(DataTypesTest, UnreadableOrMisfittingValuesFail) {
    EXPECT_FALSE(DataTypes::ConvertDataType("{not json", "").Ok());
    EXPECT_FALSE(DataTypes::ConvertDataType("\"text\"", "Vector3").Ok());
    EXPECT_FALSE(DataTypes::ConvertDataType("", "int").Ok());
}

TEST(DataTypesTest, ParsedValuesConvertAsTheirTextDoes) {
    // The rows state no expected outcome. For pairs such as "7" as int or 1.5 as int, the test
    // only demands that both routes decide alike.
    const std::pair<nlohmann::json, const char*> cases[] = {
        {"Diesel", "string"}, {1.25, "float"}, {3, "float"},
        {true, "bool"},       {42, "int"},     {-7, "int"},
        {"7", "int"},         {1.5, "int"},    {{{"x", 1}, {"y", 2}, {"z", 3}}, "Vector3"},
    };
    for (const auto& [value, type] : cases) {
        const auto parsed = DataTypes::ConvertValue(value, type);
        const auto text = DataTypes::ConvertDataType(value.dump(), type);
        ASSERT_EQ(parsed.Ok(), text.Ok()) << value.dump() << " as " << type;
        // Two failures count as agreement too, and only a successful result has a value to
        // compare.
        if (parsed.Ok()) {
            EXPECT_EQ(TypeOf(parsed.Value()), TypeOf(text.Value())) << value.dump() << " as " << type;
            EXPECT_EQ(NetValueJson::ToJsonText(parsed.Value()), NetValueJson::ToJsonText(text.Value()))
                << value.dump();
        }
    }
}

}  // namespace
