/*
 * Checks which registered record types a network value can name and which of their members it may
 * carry. The fixture puts two records into the global registry, and the tests reach them through
 * DataTypes by full name. A third record stays unregistered until one test adds it, so that a
 * lookup can miss first. The last test covers the nesting limit on the incoming text.
 */
#include "engine/scene/Reflection.h"
#include "multiplayer/sync/DataTypes.h"

#include <gtest/gtest.h>

using namespace Orvex::MP;

namespace {

struct NetCargo {
    std::string goods;
    float tonnes = 0.0f;
    bool hazardous = false;  // not marked for the network
};
struct LocalOnly {
    int secret = 0;
};
struct LateCargo {
    int count = 0;
};

// A type is opened by the mark on the class itself. LocalOnly has a marked field but no mark on
// the class, so it must stay out of reach.
void RegisterTestRecords(TypeRegistry& registry) {
    registry.Class<NetCargo>("Test.NetCargo")
        .Field("goods", &NetCargo::goods, Allow::Network)
        .Field("tonnes", &NetCargo::tonnes, Allow::Network)
        .Field("hazardous", &NetCargo::hazardous)
        .Allow(Allow::Network);
    registry.Class<LocalOnly>("Test.LocalOnly").Field("secret", &LocalOnly::secret, Allow::Network);
}

class DataTypesRegistryTest : public ::testing::Test {
protected:
    // Runs before each test against the same global registry, so it depends on Use accepting the
    // same function repeatedly.
    void SetUp() override { TypeRegistry::Global().Use(RegisterTestRecords); }
};

TEST_F(DataTypesRegistryTest, ANetworkRecordReadsThroughItsNetworkMembersOnly) {
    const auto cargo = DataTypes::ConvertDataType(R"({"goods":"Timber","tonnes":12.5})", "Test.NetCargo");
    ASSERT_TRUE(cargo.Ok()) << cargo.Error();
    // The converted record is still a JObject with checked members, not a NetCargo instance.
    const auto* object = std::get_if<JObject>(&cargo.Value());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->value["goods"], "Timber");
    EXPECT_FLOAT_EQ(object->value["tonnes"].get<float>(), 12.5f);

    EXPECT_FALSE(DataTypes::ConvertDataType(R"({"goods":"Timber","hazardous":true})", "Test.NetCargo").Ok())
        << "a member not marked for the network refuses the whole value";
    EXPECT_FALSE(DataTypes::ConvertDataType(R"({"tonnes":"heavy"})", "Test.NetCargo").Ok());
    EXPECT_FALSE(DataTypes::ConvertDataType("[1]", "Test.NetCargo").Ok());
}

TEST_F(DataTypesRegistryTest, TypesNotMarkedForTheNetworkAreNeverReached) {
    EXPECT_EQ(DataTypes::FindType("Test.LocalOnly"), nullptr);
    const auto value = DataTypes::ConvertDataType(R"({"secret":5})", "Test.LocalOnly");
    ASSERT_TRUE(value.Ok());
    EXPECT_EQ(TypeOf(value.Value()), ValueType::JObject) << "read untyped, as for an unknown name";
}

// Needs Test.LateCargo to be unregistered at the start and does not remove it afterwards, so no
// other test in the process may register that name earlier.
TEST_F(DataTypesRegistryTest, AMissingTypeIsLookedUpAgainOnItsNextUse) {
    EXPECT_EQ(DataTypes::FindType("Test.LateCargo"), nullptr);
    TypeRegistry::Global()
        .Class<LateCargo>("Test.LateCargo")
        .Field("count", &LateCargo::count)
        .Allow(Allow::Network);
    const TypeInfo* found = DataTypes::FindType("Test.LateCargo");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->FullName(), "Test.LateCargo");
    EXPECT_EQ(DataTypes::FindType("Test.LateCargo"), found);
}

TEST_F(DataTypesRegistryTest, DeeplyNestedValuesAreRefusedBeforeParsing) {
    // This is well-formed JSON, so its depth is the only ground for refusing it.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    EXPECT_FALSE(DataTypes::ConvertDataType(deep, "").Ok());
    const std::string inText = "\"" + std::string(100, '[') + "\"";
    EXPECT_TRUE(DataTypes::ConvertDataType(inText, "").Ok()) << "brackets inside a text do not count";
}

}  // namespace
