/*
 * Checks that JSON objects keep their key order on the wire. One description goes through
 * ValueEncoder and back through ValueDecoder, then into a NetworkPackage command, and the raw
 * bytes are searched for the key positions.
 */
#include "multiplayer/transport/NetworkPackage.h"
#include "multiplayer/transport/ValueDecoder.h"
#include "multiplayer/transport/ValueEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex::MP {
namespace {

// A description's keys travel in the order they were written, not sorted.
JObject Description() {
    // This order makes sorting visible: sorted keys would run active, hierarchy, instanceId, name,
    // parent.
    JObject object;
    object.value["instanceId"] = 12;
    object.value["parent"] = "";
    object.value["hierarchy"] = "Truck";
    object.value["name"] = "Truck";
    object.value["active"] = true;
    return object;
}

TEST(JsonOrder, EncodedObjectKeepsInsertionOrder) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ValueEncoder::ValueBytes(NetValue(Description()), 3, bytes));
    const std::string text(bytes.begin(), bytes.end());
    // Searches for the key with its quotes, so part of a longer word cannot match. A missing key
    // gives npos, the largest position.
    const auto at = [&](const char* key) { return text.find(std::string("\"") + key + "\""); };
    EXPECT_LT(at("instanceId"), at("parent"));
    EXPECT_LT(at("parent"), at("hierarchy"));
    EXPECT_LT(at("hierarchy"), at("name"));
    EXPECT_LT(at("name"), at("active"));

    NetValue decoded;
    int count = 0;
    std::string error;
    ASSERT_TRUE(ValueDecoder::Decode(ValueType::JObject, bytes, 3, decoded, count, error)) << error;
    std::vector<std::string> keys;
    // Iteration follows the stored order, so comparing the whole list catches a lost or additional
    // key as well as a moved one.
    for (const auto& item : std::get<JObject>(decoded).value.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"instanceId", "parent", "hierarchy", "name", "active"}));
}

TEST(JsonOrder, QueuedCommandLeavesInInsertionOrder) {
    NetworkPackage codec;
    codec.CommandBegin();
    ASSERT_GT(codec.CommandAdd("GameObject-New", 0, NetValue(Description())), 0);
    const auto packet = codec.CommandFinish(false);
    const std::string text(packet.begin(), packet.end());
    ASSERT_NE(text.find("\"instanceId\""), std::string::npos);
    EXPECT_LT(text.find("\"instanceId\""), text.find("\"active\""));
    EXPECT_LT(text.find("\"name\""), text.find("\"active\""));
}

}  // namespace
}  // namespace Orvex::MP
