/*
 * Checks what the sync layer reports to the server about positions: the camera record, the records
 * of the objects this device sends, and the floating-origin offset added to both. The tests build
 * a scene through the fixture, call SendServerStats or FloatingOriginSet on the shared layer, then
 * take the queued TCP messages and compare their payloads. Taking empties the queue, so Stats()
 * has to follow each send before the next one is made. Later tests pin the fixed-point conversion
 * to single precision and follow the offset from its recording into the connection handshake.
 */
#include "engine/render/Camera.h"

#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace Orvex::MP {
namespace {

using Testing::Queued;
using Testing::SyncTest;

// The arguments of SendServerStats pick the record: true asks for the camera, false for objects.
// For objects, a second argument other than -1 selects one server id, and a non-null list limits
// the ids.
class StatsTest : public SyncTest {
protected:
    // The camera is not handed to the layer, so SendServerStats has to find this object in the
    // scene by itself.
    Ref<Camera> MainCamera(Vector3 position) {
        const Ref<GameObject> object = GameObject::Create("Camera");
        object->SetTag("MainCamera");
        object->transform()->SetPosition(position);
        const Ref<Camera> camera = object->AddComponent<Camera>();
        camera->SetFieldOfView(60);
        return camera;
    }
    // A confirmed object of the local player at `position`.
    Ref<NetworkObject> Owned(std::int32_t serverId, Vector3 position) {
        const Ref<NetworkObject> object = MakeObject("Object" + std::to_string(serverId));
        object->playerServerId = LocalServerId;
        object->objectServerId = serverId;
        object->ready = true;
        object->transform()->SetPosition(position);
        // The server id is held both on the object and in the layer's registry; here the two are
        // given the same value.
        layer->MapServerId(serverId, object->instanceId);
        return object;
    }
    // On an empty queue the size check has already recorded a failure; the default value keeps
    // queued[0] from being read out of range while the test runs on.
    Queued Stats() {
        const auto queued = TakeTcp();
        EXPECT_EQ(queued.size(), 1u);
        if (queued.empty()) return {};
        EXPECT_EQ(queued[0].command, "Stats");
        return queued[0];
    }
    // A payload of another type becomes {-99}, which equals no record expected here, so the
    // comparison fails visibly instead of throwing on the wrong variant type.
    static std::vector<std::int32_t> Ints(const Queued& q) {
        const auto* ints = std::get_if<std::vector<std::int32_t>>(&q.value);
        return ints ? *ints : std::vector<std::int32_t>{-99};
    }
};

// The offset is added before scaling and the product is cut, not rounded: (12.345 + 1000) * 100 is
// about 101234.5 and gives 101234. The field of view of 60 gives the closing 6000.
TEST_F(StatsTest, CameraExample) {
    mp->FloatingOriginClient = Vector3(1000, 0, 0);
    MainCamera(Vector3(12.345f, 0.5f, -3.21f));
    layer->SendServerStats(true, -1, nullptr);
    const Queued stats = Stats();
    EXPECT_EQ(stats.objectId, 0);
    EXPECT_EQ(Ints(stats), (std::vector<std::int32_t>{0, 101234, 50, -321, 0, 0, 10000, 6000}));
}

// A message still goes out when there is no camera, but with object id 1 instead of 0 and nothing
// after the leading 0.
TEST_F(StatsTest, WithoutACameraTheRecordIsTheMarker) {
    layer->SendServerStats(true, -1, nullptr);
    const Queued stats = Stats();
    EXPECT_EQ(stats.objectId, 1);
    EXPECT_EQ(Ints(stats), std::vector<std::int32_t>{0});
}

// After the leading 0, each object takes five values: server id, active flag, then x, y and z
// times 100. Object 3 at (1, 2, 3) therefore gives 3, 1, 100, 200, 300.
TEST_F(StatsTest, OnlyConfirmedObjectsThisDeviceSends) {
    Owned(3, Vector3(1, 2, 3));
    const Ref<NetworkObject> waiting = Owned(4, Vector3(0, 0, 0));
    waiting->ready = false;
    const Ref<NetworkObject> foreign = Owned(6, Vector3(0, 0, 0));
    foreign->playerServerId = 7;
    // Left out at first because this device is not the manager; setting gameManager below brings
    // it in with no change to the object.
    const Ref<NetworkObject> managed = Owned(8, Vector3(0, 0, 1));
    managed->specs->whoIsTheOwner(WhoIsTheOwner::IfTheManagerIsTheOwner);
    const Ref<NetworkObject> shared = Owned(9, Vector3(0, 0, 0));
    shared->specs->whoIsTheOwner(WhoIsTheOwner::Shared);
    // Being inactive does not exclude an object, it only turns its flag to 0.
    shared->gameObject()->SetActive(false);

    layer->SendServerStats(false, -1, nullptr);
    EXPECT_EQ(Ints(Stats()), (std::vector<std::int32_t>{0, 3, 1, 100, 200, 300, 9, 0, 0, 0, 0}));
    mp->gameManager = true;
    layer->SendServerStats(false, -1, nullptr);
    // The leading value plus five for each of the objects 3, 8 and 9.
    EXPECT_EQ(Ints(Stats()).size(), 1u + 3 * 5);

    // One object by its server id; one that is not confirmed gives no values.
    layer->SendServerStats(false, 3, nullptr);
    EXPECT_EQ(Ints(Stats()), (std::vector<std::int32_t>{0, 3, 1, 100, 200, 300}));
    layer->SendServerStats(false, 4, nullptr);
    EXPECT_EQ(Ints(Stats()), std::vector<std::int32_t>{0});
    layer->SendServerStats(false, 77, nullptr);
    EXPECT_EQ(Ints(Stats()), std::vector<std::int32_t>{0});
}

TEST_F(StatsTest, ListOfServerIdsLimitsTheObjects) {
    for (std::int32_t id : {5, 7, 8, 9}) Owned(id, Vector3(0, 0, 0));
    // Objects 5 and 8 pass the ownership and readiness conditions, so the list alone keeps them
    // out.
    const std::vector<std::int32_t> changed{7, 9};
    layer->SendServerStats(false, -1, &changed);
    const Queued stats = Stats();
    EXPECT_EQ(stats.objectId, 1);
    EXPECT_EQ(Ints(stats), (std::vector<std::int32_t>{0, 7, 1, 0, 0, 0, 9, 1, 0, 0, 0}));
}

TEST_F(StatsTest, RegistryKeysObjectsByTheirInstanceIdEvenBeforeTheirCreationStep) {
    const Ref<GameObject> parent = GameObject::Create("Hidden");
    // With an inactive parent the child is not active in the scene, yet the registry lookups below
    // must already work.
    parent->SetActive(false);
    const Ref<NetworkObject> child = MakeObject("Child", parent->transform());
    const std::int32_t id = child->gameObject()->GetInstanceID();
    EXPECT_EQ(layer->NetworkObjectOf(id), child);
    layer->MapServerId(12, id);
    EXPECT_EQ(layer->ServerIdOfInstanceId(id), std::optional<std::int32_t>(12));
    EXPECT_EQ(layer->GetObjectById(id), child->gameObject());
    // Removal by instance id must drop the server id mapping too, or 12 would still lead to an id
    // without an object.
    layer->RemoveInstanceId(id);
    EXPECT_FALSE(layer->NetworkObjectOf(id));
    EXPECT_FALSE(layer->InstanceIdOfServerId(12));
}

// In this form the values are unscaled floats and the leading value is 1 instead of 0. The offset
// still applies: 0.25 - 10 = -9.75.
TEST_F(StatsTest, FloatForm) {
    mp->serverSendStatsSensitive = true;
    mp->FloatingOriginClient = Vector3(-10, 0, 0);
    Owned(12, Vector3(0.25f, 1, 2));
    layer->SendServerStats(false, -1, nullptr);
    const Queued stats = Stats();
    const auto* floats = std::get_if<std::vector<float>>(&stats.value);
    ASSERT_NE(floats, nullptr);
    // The codec carries floats to its precision (3 decimals by default).
    EXPECT_EQ(*floats, (std::vector<float>{1.0f, 12.0f, 1.0f, -9.75f, 1.0f, 2.0f}));
}

// Rows computed in single precision outside C++ (make_golden_stats.py); several differ from what
// double arithmetic gives.
TEST_F(StatsTest, ProductsAreSinglePrecisionTruncated) {
    std::ifstream file(std::string(TRUCKGAME_SOURCE_DIR) + "/tests/multiplayer/sync/golden_stats.txt");
    ASSERT_TRUE(file) << "golden_stats.txt";
    const Ref<NetworkObject> object = Owned(1, Vector3());
    std::string line;
    int rows = 0, differ = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        double value = 0, origin = 0, scale = 0;
        std::int64_t single = 0, fromDouble = 0;
        in >> value >> origin >> scale >> single >> fromDouble;
        // Object positions are scaled by 100, so rows with another scale test the conversion
        // directly and are left out of both counters.
        if (scale != 100.0) {
            EXPECT_EQ(SyncLayer::FixedPoint(static_cast<float>(value), static_cast<float>(scale)), single)
                << line;
            continue;
        }
        // Value and origin are set separately, so the layer's own addition is tested along with
        // its product.
        mp->FloatingOriginClient = Vector3(static_cast<float>(origin), 0, 0);
        object->transform()->SetPosition(Vector3(static_cast<float>(value), 0, 0));
        layer->SendServerStats(false, -1, nullptr);
        const auto record = Ints(Stats());
        ASSERT_EQ(record.size(), 6u) << line;
        EXPECT_EQ(record[3], single) << line;
        ++rows;
        // Without rows where the two precisions disagree, a conversion done in double would pass
        // unnoticed.
        differ += single != fromDouble ? 1 : 0;
    }
    EXPECT_GT(rows, 0);
    EXPECT_GT(differ, 0) << "the file holds rows where double arithmetic differs";
}

// Casting a float outside the integer range is undefined in C++, so the limits must apply before
// the cast. In range, 21474830 * 100 = 2147483000 becomes 2147483008, since floats of that size
// are 128 apart, and -0.9 is cut to 0.
TEST(StatsFixedPoint, SaturatesInsteadOfOverflowing) {
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float value, scale;
        std::int32_t expected;
    };
    for (const Row& row : std::vector<Row>{{nan, 100, 0},
                                           {inf, 100, max},
                                           {-inf, 100, min},
                                           {3.0e7f, 100, max},
                                           {-3.0e7f, 100, min},
                                           {21474835.0f, 100, max},  // 2147483500 rounds to 2^31 in single
                                           {21474830.0f, 100, 2147483008},
                                           {-0.009f, 100, 0}}) {
        EXPECT_EQ(SyncLayer::FixedPoint(row.value, row.scale), row.expected) << row.value;
    }
}

// Each shift is subtracted from the recorded offset, and the message carries the new total, not
// the step: 500 and then 250 send -500 and then -750.
TEST_F(StatsTest, FloatingOriginShiftsAddUpAndAreSentWhileReady) {
    layer->FloatingOriginSet(500, 0, 0);
    layer->FloatingOriginSet(250, 0, 0);
    EXPECT_EQ(mp->FloatingOriginClient, Vector3(-750, 0, 0));
    const auto queued = TakeTcp();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].command, "Floating-Origin-Set");
    EXPECT_EQ(queued[0].objectId, 0);
    ASSERT_NE(std::get_if<Vector3>(&queued[0].value), nullptr);
    EXPECT_EQ(std::get<Vector3>(queued[0].value), Vector3(-500, 0, 0));
    ASSERT_NE(std::get_if<Vector3>(&queued[1].value), nullptr);
    EXPECT_EQ(std::get<Vector3>(queued[1].value), Vector3(-750, 0, 0));

    mp->networkInfo.playerReady = false;
    layer->FloatingOriginSet(0, 0, -1.5f);
    EXPECT_EQ(mp->FloatingOriginClient, Vector3(-750, 0, 1.5f)) << "recorded";
    EXPECT_TRUE(TakeTcp().empty()) << "not sent before the player is ready";
    mp->session().ResetVariables(false);
    EXPECT_EQ(mp->FloatingOriginClient, Vector3(-750, 0, 1.5f)) << "a connection reset keeps it";
}

// An offset set before the player is ready is not queued, so the handshake has to carry it.
TEST_F(StatsTest, HandshakeCarriesTheRecordedOffset) {
    mp->networkInfo.playerReady = false;
    layer->FloatingOriginSet(-20, 0, 8);
    const auto& data = mp->session().ConnectionData();
    ASSERT_TRUE(data.contains("floatingOrigin"));
    EXPECT_EQ(data["floatingOrigin"]["x"].get<float>(), 20.0f);
    EXPECT_EQ(data["floatingOrigin"]["z"].get<float>(), -8.0f);
}

TEST_F(StatsTest, FloatingOriginCheckIsFalseWhileAPassRuns) {
    EXPECT_TRUE(layer->FloatingOriginCheck());
    layer->statusSyncScene = false;
    EXPECT_FALSE(layer->FloatingOriginCheck());
    // Restored so that the second flag is tested alone; either one being false is enough.
    layer->statusSyncScene = true;
    layer->statusSyncUpdate = false;
    EXPECT_FALSE(layer->FloatingOriginCheck());
}

}  // namespace
}  // namespace Orvex::MP
