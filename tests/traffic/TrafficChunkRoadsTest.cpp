/*
 * Loads the game's chunk and sector templates and checks how their lanes, junctions and parked
 * cars reach the traffic system. One test reads the chunk templates without initializing them, one
 * places two chunks end to end and fills them with cars, and one looks at junction parts and
 * sector spawners. Where chunks are placed, the manager is created first, so it exists when
 * Initialize hands the lanes over. Lanes are found by object name, so renaming a lane object in a
 * chunk template breaks these tests.
 */
#include <algorithm>
#include <iterator>

#include "TrafficFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineRenderer.h"
#include "game/Enums.h"
#include "traffic/StaticSpawnTrafficVehicle.h"
#include "traffic/TrafficIntersection.h"
#include "traffic/TrafficLights.h"
#include "world/ChunkController.h"
#include "world/RegisterWorldTypes.h"

namespace Orvex::TrafficTesting {
namespace {

// The game's own road chunks (assets/Resources/World/Chunks) handing their lanes to a traffic
// manager as the world does when it places them, with the game's own traffic cars.
class TrafficChunkRoadsTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        // The base fixture registers scene, asset, render, physics, spline and traffic types, but
        // not these two sets. They have to be known before a chunk template is instantiated, since
        // that is when its components are created.
        TypeRegistry::Global().Use(Enums::Register);
        TypeRegistry::Global().Use(RegisterWorldTypes);
        RegisterRenderAssetLoaders();
        Folders::SetAssets(std::filesystem::path(TRUCKGAME_SOURCE_DIR) / "assets");
        AssetCatalog::LoadFromText(ReadFile(Folders::Assets() / "catalog.json"));
    }
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Places a chunk template with its root at `position`/`rotation` and lets it hand its roads over.
    static Ref<ChunkController> Place(const char* path, Vector3 position, Quaternion rotation) {
        // An empty reference comes back both when the template can't be instantiated and when its
        // root has no ChunkController, so callers assert the result before using it.
        const Ref<GameObject> object = AssetSystem::Instantiate(path);
        if (!object) return {};
        // The pose is set before Initialize, so the lanes are handed over where they will stay.
        // Lanes of neighbouring chunks can only be matched if their ends are already in place.
        object->transform()->SetPositionAndRotation(position, rotation);
        const Ref<ChunkController> chunk = object->GetComponent<ChunkController>();
        if (chunk) chunk->Initialize();
        return chunk;
    }
    // Finds a chunk's lane by its object's name. Entries that aren't a TrafficRoad are passed
    // over, the first match wins, and an empty reference means that the chunk has no such lane.
    static Ref<TrafficRoad> Lane(const Ref<ChunkController>& chunk, const char* name) {
        for (const ChunkController::RoadData& data : chunk->roads) {
            const Ref<TrafficRoad> road = RefCast<TrafficRoad>(data.road);
            if (road && road->gameObject()->name() == name) return road;
        }
        return {};
    }
    static bool Holds(const std::vector<Ref<TrafficRoad>>& list, const Ref<TrafficRoad>& road) {
        return std::ranges::find(list, road) != list.end();
    }
};

TEST_F(TrafficChunkRoadsTest, EveryChunkCarriesBothLanesAsSpawnableTrafficRoads) {
    for (const char* path :
         {"World/Chunks/Base", "World/Chunks/GenericStraight", "World/Chunks/GenericBends",
          "World/Chunks/GenericToMountain", "World/Chunks/MountainPass", "World/Chunks/MountainValley",
          "World/Chunks/MountainToCity", "World/Chunks/CityAvenue", "World/Chunks/CityJunctions",
          "World/Chunks/CityToGeneric"}) {
        SCOPED_TRACE(path);
        // Instantiated directly rather than through Place: without a manager or Initialize, the
        // checks see the template's own data.
        const Ref<GameObject> object = AssetSystem::Instantiate(path);
        ASSERT_TRUE(object);
        const Ref<ChunkController> chunk = object->GetComponent<ChunkController>();
        ASSERT_TRUE(chunk);
        ASSERT_EQ(chunk->roads.size(), 2u);
        for (const ChunkController::RoadData& data : chunk->roads) EXPECT_TRUE(data.spawnable);
        const Ref<TrafficRoad> forward = Lane(chunk, "TrafficLane*031");
        const Ref<TrafficRoad> back = Lane(chunk, "TrafficLane*032");
        ASSERT_TRUE(forward);
        ASSERT_TRUE(back);
        EXPECT_EQ(forward->orientation, TrafficRoad::RoadOrientation::StartToEnd);
        EXPECT_EQ(back->orientation, TrafficRoad::RoadOrientation::EndToStart);
        for (const Ref<TrafficRoad>& road : {forward, back}) {
            SCOPED_TRACE(road->gameObject()->name());
            ASSERT_TRUE(road->spline);
            EXPECT_EQ(road->spline->gameObject(), road->gameObject()) << "its own spline";
            ASSERT_TRUE(road->navigationLine);
            EXPECT_EQ(road->navigationLine->gameObject()->name(), "Navigation");
            // The navigation line must be a direct child of its lane, not merely somewhere in the
            // chunk.
            EXPECT_EQ(road->navigationLine->transform()->parent(), road->transform());
            EXPECT_GT(road->spline->Length(), 150.0f);
        }
        // The forward lane runs from the road start to the road end, the other lane back.
        const Vector3 start = chunk->roadStart->position(), end = chunk->roadEnd->position();
        // Squared distances are enough for a comparison and save the roots: 3 m against 200 m
        // compares 9 with 40000. A point equally far from both counts as not nearer.
        const auto nearer = [](Vector3 point, Vector3 a, Vector3 b) {
            return (point - a).SqrMagnitude() < (point - b).SqrMagnitude();
        };
        EXPECT_TRUE(nearer(forward->spline->GetPointAtDistance(0.0f), start, end));
        // The arguments are swapped for the back lane: distance 0 on its spline must lie by the
        // road's end.
        EXPECT_TRUE(nearer(back->spline->GetPointAtDistance(0.0f), end, start));
        // Each chunk is released before the next is made, so the ten never stand on top of each
        // other. A failed ASSERT returns from the test before this line.
        AssetSystem::ReleaseInstance(object);
    }
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// Two chunks end to end: all four lanes register, the lanes driven along the chunk's travel are the
// respawn roads with their navigation lines shown, the lanes join where the chunks meet, and the
// first fill puts the game's cars on them.
TEST_F(TrafficChunkRoadsTest, PlacedChunksRegisterTheirLanesJoinThemAndCarryTraffic) {
    const AssetReference compact(AssetCatalog::GuidOf("Traffic/CompactCar").value_or(""));
    const AssetReference family(AssetCatalog::GuidOf("Traffic/FamilyCar").value_or(""));
    ASSERT_TRUE(compact.RuntimeKeyIsValid());
    // The second value of each entry is the trailer flag, the one AddVehicle fills from the spec.
    MakeBuilder({{Category::Car, {{compact, false}, {family, false}}}});
    const Ref<TrafficManager> manager = MakeManager();

    const Ref<ChunkController> base = Place("World/Chunks/Base", {0, 0, 0}, Quaternion::identity);
    ASSERT_TRUE(base);
    // The second chunk takes the position and rotation of the first one's road end. That brings
    // the lane ends together, which the joins checked further down depend on.
    const Ref<ChunkController> next =
        Place("World/Chunks/GenericStraight", base->roadEnd->position(), base->roadEnd->rotation());
    ASSERT_TRUE(next);
    // Registration and joins are read only after two frames have passed.
    Frames(2);

    const Ref<TrafficRoad> baseForward = Lane(base, "TrafficLane*031"),
                           baseBack = Lane(base, "TrafficLane*032");
    const Ref<TrafficRoad> nextForward = Lane(next, "TrafficLane*031"),
                           nextBack = Lane(next, "TrafficLane*032");
    ASSERT_TRUE(baseForward && baseBack && nextForward && nextBack);
    EXPECT_EQ(manager->spawnableRoads.size(), 4u);
    for (const Ref<TrafficRoad>& road : {baseForward, baseBack, nextForward, nextBack})
        EXPECT_TRUE(Holds(manager->spawnableRoads, road)) << road->gameObject()->name();
    // Comparing whole vectors checks the order too: the base chunk's forward lane first, then the
    // next one's, and neither back lane among them.
    EXPECT_EQ(manager->respawnRoads, (std::vector<Ref<TrafficRoad>>{baseForward, nextForward}));
    EXPECT_TRUE(baseForward->navigationLine->enabled());
    EXPECT_FALSE(baseBack->navigationLine->enabled());

    // Where the chunks meet, the end of each lane shares a connection with its continuation.
    const auto joined = [&](const Ref<TrafficRoad>& from, bool fromEnd, const Ref<TrafficRoad>& to,
                            bool toEnd) {
        const auto& a = from->spline->ControlPoints();
        const auto& b = to->spline->ControlPoints();
        const Ref<Splines::SplineControlPoint> p = fromEnd ? a.back() : a.front();
        const Ref<Splines::SplineControlPoint> q = toEnd ? b.back() : b.front();
        return std::ranges::any_of(manager->groupConnection(), [&](const Ref<Splines::SplineConnection>& c) {
            return c && c->Contains(p) && c->Contains(q);
        });
    };
    EXPECT_TRUE(joined(baseForward, true, nextForward, false));
    EXPECT_TRUE(joined(nextBack, true, baseBack, false));
    EXPECT_FALSE(joined(baseForward, true, nextBack, true)) << "the lanes of opposite sides stay apart";
    // One connection for each direction; the outer ends of the two chunks have nothing to join.
    EXPECT_EQ(manager->groupConnection().size(), 2u) << "only the meeting ends are joined";

    const Ref<PlayerInTraffic> player = MakePlayer(base->roadStart->position());
    // The player and the vehicle limit are in place before InitializeTraffic starts the fill.
    manager->SetManagingPlayer(player);
    manager->trafficSpawning.maxVehicles = 6;
    // The limit is written both to the manager's field and to the stored preference, so the two
    // agree on 6.
    PlayerPrefs::SetInt(TrafficManager::VehicleCountKey, 6);
    manager->InitializeTraffic(false);
    // Ticks until the pool is ready, for at most 600 frames or 10 simulated seconds.
    ASSERT_TRUE(UntilReady(manager));
    Frames(2);
    int onChunkRoads = 0;
    for (const Ref<TrafficVehicleAI>& driver : manager->spawnedTrafficVehicleAIs) {
        // The list may hold empty entries and vehicles that are inactive in the pool; only active
        // ones count as traffic on the road.
        if (!driver || !driver->gameObject()->activeSelf()) continue;
        const Ref<Splines::Spline> followed = driver->splineController->spline();
        // Each lane has its own spline, so one vehicle adds at most 1 to the count.
        for (const Ref<TrafficRoad>& road : {baseForward, baseBack, nextForward, nextBack})
            if (followed == road->spline) ++onChunkRoads;
    }
    // One vehicle on a chunk lane is enough; the test doesn't demand that all six were placed.
    EXPECT_GT(onChunkRoads, 0);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// The junctions of the chain's junction pieces and the parked cars of the sectors, as the game's
// own templates carry them.
TEST_F(TrafficChunkRoadsTest, JunctionChunksRegulateTheirCrossingsAndSectorsParkCars) {
    // The test never reads this manager; it is there for the chunks to hand their lanes to.
    MakeManager();
    for (const char* path : {"World/Chunks/Base", "World/Chunks/CityJunctions"}) {
        SCOPED_TRACE(path);
        const Ref<ChunkController> chunk = Place(path, {0, 0, 0}, Quaternion::identity);
        ASSERT_TRUE(chunk);
        const auto junctions = chunk->GetComponentsInChildren<TrafficIntersection>(true);
        ASSERT_FALSE(junctions.empty());
        for (const Ref<TrafficIntersection>& junction : junctions) {
            const Ref<Physics::BoxCollider> box =
                junction->gameObject()->GetComponent<Physics::BoxCollider>();
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->isTrigger());
            // The order counts as well: the forward lane comes first, and the next check reads
            // index 0 as that lane.
            EXPECT_EQ(junction->allowedRoads,
                      (std::vector<Ref<TrafficRoad>>{Lane(chunk, "TrafficLane*031"),
                                                     Lane(chunk, "TrafficLane*032")}));
            EXPECT_EQ(junction->allowedRoads[0]->rightOfWay, TrafficEnums::RightOfWay::Higher);
            const Ref<TrafficLights> lights = junction->gameObject()->GetComponent<TrafficLights>();
            ASSERT_TRUE(lights);
            ASSERT_EQ(lights->lightGroups.size(), 2u);
            for (const auto& group : lights->lightGroups) {
                ASSERT_EQ(group.lights.size(), 1u);
                const auto& lamps = group.lights[0].properties;
                // Each lamp must be an object of its own with the renderer directly on it, not on
                // a child.
                for (const Ref<GameObject>& lamp :
                     {lamps.red, lamps.yellow, lamps.green, lamps.redPedestrian, lamps.greenPedestrian}) {
                    ASSERT_TRUE(lamp);
                    EXPECT_TRUE(lamp->GetComponent<MeshRenderer>()) << lamp->name();
                }
                ASSERT_TRUE(lamps.obstruction);
                EXPECT_EQ(lamps.obstruction->tag(), "Traffic Obstruction");
                EXPECT_TRUE(lamps.obstruction->GetComponent<Physics::BoxCollider>());
            }
        }
        // Both chunks are placed at the origin, so the first has to go before the second arrives.
        AssetSystem::ReleaseInstance(chunk->gameObject());
    }
    // One frame after the last release, so errors logged in that frame are caught by the check
    // below.
    Frames(1);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

    // A sector's spawners park the game's cars once a builder lists them.
    const AssetReference compact(AssetCatalog::GuidOf("Traffic/CompactCar").value_or(""));
    // The builder is made before the sector, so its list is complete when the spawners look for a
    // car.
    MakeBuilder({{Category::Car, {{compact, false}}}});
    const Ref<GameObject> sector = AssetSystem::Instantiate("World/Sectors/Sector_City_1");
    ASSERT_TRUE(sector);
    // The spawners get four frames to make their cars before vehicle() is read.
    Frames(4);
    const auto spawners = sector->GetComponentsInChildren<StaticSpawnTrafficVehicle>(true);
    ASSERT_EQ(spawners.size(), 2u);
    int crashed = 0;
    for (const Ref<StaticSpawnTrafficVehicle>& spawner : spawners) {
        ASSERT_TRUE(spawner->vehicle()) << spawner->gameObject()->name();
        const Ref<TrafficVehicleAI> driver = spawner->vehicle()->GetComponent<TrafficVehicleAI>();
        EXPECT_TRUE(driver->aiConfig.isStatic);
        // The crash effect is off in the car template, so an active one shows that the spawner
        // switched it on. It must match the spawner's own flag in both directions.
        EXPECT_EQ(driver->crashEffect->gameObject()->activeSelf(), spawner->crashed);
        crashed += spawner->crashed ? 1 : 0;
    }
    // With two spawners this means one wrecked and one intact car, so both branches of the flag
    // are exercised.
    EXPECT_EQ(crashed, 1);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

}  // namespace
}  // namespace Orvex::TrafficTesting
