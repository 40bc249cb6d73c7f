/*
 * Checks how a value the codec has decoded becomes a NetValue. The type name in Receive_DataType
 * selects which codec field is read, and Receive_DataLength limits how much of an array is taken.
 * Most tests fill those fields by hand instead of decoding a package. The last one goes through an
 * attached session, which either returns the value or stores it in a map under a key.
 */
#include "multiplayer/services/ReceivedValue.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetValueJson.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace Orvex::MP;

namespace {

class ReceivedValueTest : public ::testing::Test {
protected:
    // Declared before codec because members are initialised in declaration order and codec is
    // built from it.
    NetworkPackageSettings settings;
    NetworkPackageReader codec{settings};

    // Sets the two fields that steer a read. Length matters for the array types, so single values
    // leave it at 0.
    void Decoded(const char* typeName, std::int32_t length = 0) {
        codec.Receive_DataType = typeName;
        codec.Receive_DataLength = length;
    }
};

TEST_F(ReceivedValueTest, EachTypeNameReadsItsOwnTypedField) {
    // All fields are filled before the first read, so a type name that picked the wrong field
    // would return a visibly different value.
    codec.ReceiveVariable_int = 7;
    codec.ReceiveVariable_float = 2.5f;
    codec.ReceiveVariable_string = "Diesel";
    codec.ReceiveVariable_Vector3 = Vector3(1, 2, 3);
    codec.ReceiveVariable_JObject = JObject{{{"lap", 3}}};
    codec.Receive_Data = MeshData{{Vector3(0, 0, 1)}, {0}, {}};
    struct Case {
        const char* type;
        NetValue expected;
    };
    const Case cases[] = {
        {"int", std::int32_t(7)},           {"float", 2.5f},
        {"string", std::string("Diesel")},  {"Vector3", Vector3(1, 2, 3)},
        {"JObject", JObject{{{"lap", 3}}}}, {"Mesh", MeshData{{Vector3(0, 0, 1)}, {0}, {}}},
    };
    for (const Case& c : cases) {
        Decoded(c.type);
        const auto value = ReceivedValue::Read(codec);
        ASSERT_TRUE(value.has_value()) << c.type;
        EXPECT_EQ(VariableDetectType(*value), c.type);
        // Comparing the JSON text lets one check serve every type in the table, including meshes
        // and JSON objects.
        EXPECT_EQ(NetValueJson::ToJsonText(*value), NetValueJson::ToJsonText(c.expected)) << c.type;
    }
    // Receive_Data still holds the mesh from above, so a texture name must give no value instead
    // of the wrong kind of object.
    Decoded("Texture2D");
    EXPECT_FALSE(ReceivedValue::Read(codec).has_value()) << "the codec delivered no texture";
    for (const char* unknown : {"", "double", "Material[]", "Orvex.GameManager"}) {
        Decoded(unknown);
        EXPECT_FALSE(ReceivedValue::Read(codec).has_value()) << unknown;
    }
}

TEST_F(ReceivedValueTest, ArraysAreCopiedToTheReceivedLengthAndKeptFromLaterCommands) {
    codec.ReceiveVariable_floatS = {1.0f, 2.0f, 3.0f, 9.0f};  // a longer earlier array's tail
    // Three of the four stored floats belong to this value, so the trailing 9 must not appear in
    // the result.
    Decoded("float[]", 3);
    const auto value = ReceivedValue::Read(codec);
    ASSERT_TRUE(value.has_value());
    // Overwrites the codec's field after the read; the value must still be 1, 2, 3, which proves
    // it owns a copy.
    codec.ReceiveVariable_floatS.assign(4, 0.0f);
    EXPECT_EQ(std::get<std::vector<float>>(*value), (std::vector<float>{1, 2, 3}));

    Decoded("int[]", 50);  // a length beyond the field's content reads what is there
    codec.ReceiveVariable_intS = {4, 5};
    EXPECT_EQ(std::get<std::vector<std::int32_t>>(*ReceivedValue::Read(codec)),
              (std::vector<std::int32_t>{4, 5}));
    // A negative length gives an empty array of the right type, not a missing value.
    Decoded("int[]", -3);
    EXPECT_TRUE(std::get<std::vector<std::int32_t>>(*ReceivedValue::Read(codec)).empty());
}

class StoredDataChangeTest : public EngineTest {};

TEST_F(StoredDataChangeTest, TheStoringFormReplacesTheKeyAndStoresNothingForAnUnknownType) {
    const Ref<GameObject> object = GameObject::Create("Multiplayer");
    const Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    const Ref<ServicesClient> client = object->AddComponent<ServicesClient>();
    std::shared_ptr<MultiPlayerServices> services = ServicesSession::Attach(*mp, *client);
    NetworkPackageSettings settings;
    NetworkPackageReader codec{settings};

    std::map<std::string, NetValue> target{{"fuel", std::int32_t(1)}, {"gear", std::int32_t(2)}};
    codec.ReceiveVariable_string = "full";
    codec.Receive_DataType = "string";
    // Replaces the integer under "fuel" with a string, so a key is not tied to the type it first
    // held.
    services->ParseDataChange(codec, "fuel", target);
    EXPECT_EQ(std::get<std::string>(target["fuel"]), "full");
    codec.Receive_DataType = "decimal";
    services->ParseDataChange(codec, "gear", target);
    EXPECT_EQ(std::get<std::int32_t>(target["gear"]), 2) << "an unknown type name stores nothing";
    // The type name is still "decimal" here, so the form that returns the value reports nothing as
    // well.
    EXPECT_FALSE(services->ParseDataChange(codec).has_value());
}

}  // namespace
