/*
 * Drives the trigger spawners of one chunk by calling their enter and exit handlers directly, with
 * no physics contact needed. Sector spawners share a static cache with a user count per chunk and
 * key: entering adds a user, leaving takes one away, and the sector goes with the last. Chunk
 * spawners are armed with AddChunkWithTrigger and load the next chunk on entry. Loads finish over
 * later frames, so a test lets a few frames pass before it looks at the scene.
 */
#include "world/StaticSpawnWorld.h"

#include "WorldFixture.h"
#include "engine/physics/Physics.h"

namespace Orvex::WorldTesting {
namespace {

// Sets up a chunk with three sector spawners and a player's truck. The tests pick spawners by
// index, which follows the order in the spec: 0 and 1 for Sector_1, 2 for Sector_10.
class SpawnerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        sector1 = AddSector("Sector_1");
        sector10 = AddSector("Sector_10");
        ChunkSpec spec;
        spec.name = "Road";
        spec.sectorKeys = {"Sector_1", "Sector_10"};
        // Two spawners share Sector_1; the third loads Sector_10 alone.
        spec.sectorSpawners = {{{"Sector_1", sector1}}, {{"Sector_1", sector1}}, {{"Sector_10", sector10}}};
        road = AddChunk(spec);
        builder = MakeBuilder();
        chunk = builder->AddSingle(AssetReference(road), true).Result()->GetComponent<ChunkController>();
        // A failure here ends SetUp, and GoogleTest then skips the test body, so the tests can use
        // the chunk without checking it.
        ASSERT_TRUE(chunk);
        for (int i = 0; i < 3; ++i)
            spawners.push_back(chunk->transform()
                                   ->Find("SectorSpawner" + std::to_string(i))
                                   ->GetComponent<StaticSpawnWorld>());
        player = Truck("Player");
    }
    // Counts entries in the static cache, whichever chunk they belong to, and passes over those
    // without a sector object. Alive looks at the chunk's own children instead, so a sector loaded
    // twice shows up here. Both compare the whole name, as "Sector_1" is also the start of
    // "Sector_10".
    int Loaded(const std::string& name) const {
        int count = 0;
        for (const auto& placed : StaticSpawnWorld::sectorCaches())
            if (placed.sector && placed.sector->name() == name + "(Clone)") ++count;
        return count;
    }
    bool Alive(const std::string& name) const {
        for (int i = 0; i < chunk->transform()->childCount(); ++i)
            if (chunk->transform()->GetChild(i)->name() == name + "(Clone)") return true;
        return false;
    }

    std::string sector1, sector10, road;
    Ref<WorldBuilder> builder;
    Ref<ChunkController> chunk;
    std::vector<Ref<StaticSpawnWorld>> spawners;
    Ref<Physics::Collider> player;
};

TEST_F(SpawnerTest, SharedSectorsAreLoadedOnceAndReleasedByTheLastSpawnerLeft) {
    spawners[0]->OnTriggerEnter(player);
    // Comes before any frame has passed, so the second spawner must join the load the first one
    // began and not start another.
    spawners[1]->OnTriggerEnter(player);
    Frames(3);
    EXPECT_EQ(StaticSpawnWorld::SectorCount(chunk, "Sector_1"), 2);
    EXPECT_EQ(Loaded("Sector_1"), 1);
    ASSERT_TRUE(Alive("Sector_1")) << "placed under the spawner's parent, the chunk";
    const Ref<Transform> placed = chunk->transform()->Find("Sector_1(Clone)");
    // The position is relative to the chunk.
    EXPECT_EQ(placed->localPosition(), Vector3(10, 0, 20));
    EXPECT_TRUE(spawners[0]->isLoaded);

    // The first exit lowers the count from 2 to 1 and the sector stays; the second lowers it to 0
    // and removes it.
    spawners[0]->OnTriggerExit(player);
    Frames(3);
    EXPECT_EQ(StaticSpawnWorld::SectorCount(chunk, "Sector_1"), 1);
    EXPECT_TRUE(Alive("Sector_1"));
    spawners[1]->OnTriggerExit(player);
    Frames(3);
    EXPECT_EQ(StaticSpawnWorld::SectorCount(chunk, "Sector_1"), 0);
    EXPECT_FALSE(Alive("Sector_1"));

    spawners[1]->OnTriggerEnter(player);
    Frames(3);
    EXPECT_EQ(StaticSpawnWorld::SectorCount(chunk, "Sector_1"), 1);
    EXPECT_TRUE(Alive("Sector_1")) << "entered again, the sector loads anew";
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// "Sector_10" contains "Sector_1": a release must take the sector of exactly its key.
TEST_F(SpawnerTest, ReleasingAKeyTakesOnlyTheSectorOfThatKey) {
    // Sector_10 is loaded first and given time to finish, so a search for names that merely
    // contain "Sector_1" would come across it first.
    spawners[2]->OnTriggerEnter(player);
    Frames(3);
    spawners[0]->OnTriggerEnter(player);
    Frames(3);
    ASSERT_TRUE(Alive("Sector_10"));
    ASSERT_TRUE(Alive("Sector_1"));
    spawners[0]->OnTriggerExit(player);
    Frames(3);
    EXPECT_TRUE(Alive("Sector_10"));
    EXPECT_FALSE(Alive("Sector_1"));
}

TEST_F(SpawnerTest, OnlyTheLocalPlayerLoadsSectorsAndAnUnenteredSpawnerReleasesNothing) {
    // The other player's truck is refused here, although it does set off a chunk spawner in the
    // last test.
    for (const char* tag : {"Other Player", "Untagged"}) {
        SCOPED_TRACE(tag);
        spawners[0]->OnTriggerEnter(Truck(tag));
        Frames(2);
        EXPECT_EQ(StaticSpawnWorld::SectorCount(chunk, "Sector_1"), 0);
        EXPECT_FALSE(spawners[0]->triggerEntered);
    }
    // Makes one user, so a release by a spawner that has none would show up as 0.
    spawners[1]->OnTriggerEnter(player);
    Frames(3);
    ASSERT_TRUE(Alive("Sector_1"));
    spawners[0]->releaseCacheOnDestroy = true;
    // The reference still reaches the component after its object is destroyed. Neither the
    // destruction, with its release flag on, nor the exit after it may lower the count, since this
    // spawner never added to it.
    Object::DestroyImmediate(spawners[0]->gameObject());
    spawners[0]->OnTriggerExit(player);
    Frames(3);
    EXPECT_EQ(StaticSpawnWorld::SectorCount(chunk, "Sector_1"), 1)
        << "the count never drops for a spawner never entered";
    EXPECT_TRUE(Alive("Sector_1"));
    spawners[1]->OnTriggerExit(player);
    // The second exit has no entry to match and must change nothing.
    spawners[1]->OnTriggerExit(player);
    Frames(3);
    EXPECT_EQ(StaticSpawnWorld::SectorCount(chunk, "Sector_1"), 0) << "nor below zero";
}

TEST_F(SpawnerTest, AKeyWithoutAPoseGetsOneErrorAndTheParentsOrigin) {
    // Takes away the sector's stored pose while its asset stays loadable, so the sector must still
    // appear, at the chunk's origin.
    chunk->sectorPositions.Remove("Sector_10");
    spawners[2]->OnTriggerEnter(player);
    Frames(3);
    ASSERT_TRUE(Alive("Sector_10"));
    EXPECT_EQ(chunk->transform()->Find("Sector_10(Clone)")->localPosition(), Vector3::zero);
    EXPECT_EQ(ErrorsContaining("Sector_10"), 1);
}

// Each load holds the physics in script mode until it ends, whatever the flag does meanwhile.
TEST_F(SpawnerTest, EveryLoadRestoresThePhysicsItPaused) {
    struct Case {
        const char* name;
        bool before, during;
    };
    for (const Case& c : {Case{"flag set mid-load", false, true}, Case{"flag cleared mid-load", true, false},
                          Case{"flag kept off", false, false}}) {
        SCOPED_TRACE(c.name);
        builder->enablePhysicsWhileLoading = c.before;
        // The same spawner serves each row. It is marked as not entered and armed again, since an
        // entry while it is still marked would load nothing.
        const Ref<StaticSpawnWorld> exit = chunk->nextChunkSpawner;
        exit->triggerEntered = false;
        exit->AddChunkWithTrigger(AssetReference(road), false, {});
        exit->OnTriggerEnter(player);
        // Read before any frame passes, while the load is still running. The flag's value at the
        // start decides: off means the physics waits in script mode.
        EXPECT_EQ(Physics::simulationMode(),
                  c.before ? Physics::SimulationMode::Automatic : Physics::SimulationMode::Script);
        // Changed in the middle of the load. In the first row a load that asked the flag again at
        // its end would take the physics as never paused and leave it in script mode.
        builder->enablePhysicsWhileLoading = c.during;
        Frames(3);
        EXPECT_TRUE(exit->chunkCache);
        EXPECT_EQ(Physics::simulationMode(), Physics::SimulationMode::Automatic);
        // Removes the loaded chunk, so the next row's check can't pass on this one.
        Object::DestroyImmediate(exit->chunkCache);
    }
}

TEST_F(SpawnerTest, ChunkSpawnersLoadOncePerEntryForEitherPlayerAndRetryAFailedLoad) {
    const Ref<StaticSpawnWorld> exit = chunk->nextChunkSpawner;
    int created = 0;
    exit->AddChunkWithTrigger(AssetReference(road), false, [&](const auto&, auto) { ++created; });
    const Ref<Physics::Collider> other = Truck("Other Player");
    exit->OnTriggerEnter(other);
    exit->OnTriggerEnter(other);
    Frames(3);
    EXPECT_EQ(created, 1) << "a second entry before leaving loads nothing";

    exit->triggerEntered = false;
    // This id isn't in the catalogue, so there is nothing to load, but the entry is still
    // recorded.
    exit->AddChunkWithTrigger(AssetReference("00000000-0000-4000-8000-999999999999"), false, {});
    exit->OnTriggerEnter(player);
    EXPECT_TRUE(exit->triggerEntered) << "an unarmed spawner is still marked entered";

    exit->triggerEntered = false;
    // A listed asset whose file is gone: the load fails.
    catalogue.push_back({{"guid", "00000000-0000-4000-8000-888888888888"}, {"path", "Chunks/Missing"}});
    // The whole list is loaded again with the new entry added, so the road's own asset can still
    // be found for the retry below.
    AssetCatalog::LoadFromText(json({{"assets", catalogue}}).dump());
    exit->AddChunkWithTrigger(AssetReference("00000000-0000-4000-8000-888888888888"), false, {});
    exit->OnTriggerEnter(player);
    Frames(3);
    EXPECT_FALSE(exit->triggerEntered) << "a failed load leaves the spawner unentered";
    EXPECT_EQ(Physics::simulationMode(), Physics::SimulationMode::Automatic);
    EXPECT_GE(ErrorsContaining("[StaticSpawnWorld]"), 1);
    // triggerEntered is not reset by hand this time: the retry works because the failed load
    // cleared it. That brings the callback's count from 1 to 2.
    exit->AddChunkWithTrigger(AssetReference(road), false, [&](const auto&, auto) { ++created; });
    exit->OnTriggerEnter(player);
    Frames(3);
    EXPECT_EQ(created, 2) << "the next entry retries";
}

}  // namespace
}  // namespace Orvex::WorldTesting
