/*
 * Drives a simulated truck along a generated road and checks which chunks WorldManager lays, how
 * they join and what it releases. The fixture registers a base, five road chunks and a depot under
 * a fixed seed; MakeWorld fills the theme registry and wakes a manager, and DriveOn fires the
 * newest chunk's exit trigger to get the next one. The tests then read realtimeChunkData, the
 * ordered record of the chain. Data must be in place before the manager is activated, so a test
 * that wants another depot replaces it before it calls MakeWorld.
 */
#include "world/WorldManager.h"

#include "WorldFixture.h"
#include "engine/core/Random.h"
#include "engine/store/Settings.h"
#include "game/BaseManager.h"

namespace Orvex::WorldTesting {
namespace {

using Theme = Enums::ChunkTheme;

// GoogleTest builds a new fixture object for each TEST_F, so the chunks, the seed override and the
// empty player start afresh every time.
class RoadChainTest : public WorldTest {
protected:
    // The base chunk's spawner and the depot's baseSectorName both take this constant, so the two
    // names cannot drift apart.
    static constexpr const char* BaseSectorName = "SectorSpawnerA";
    void SetUp() override {
        WorldTest::SetUp();
        // Like the real base chunk: a sector spawner "SectorSpawnerA" loading the base sector, which
        // the depot's base manager listens to.
        ChunkSpec base;
        base.name = "Base";
        base.primary = "None";
        base.secondary = "None";
        base.sectorSpawners = {{{"Sector_Base_1", AddSector("Sector_Base_1")}}};
        base.sectorSpawnerNames = {BaseSectorName};
        base.sectorKeys = {"Sector_Base_1"};
        baseGuid = AddChunk(base);
        // Lengths of 200 and 100 and end yaws of 30 and -20 make a chunk with a wrong position or
        // heading visible to ExpectMeets; equal straight pieces could hide such a mistake.
        generic = Road("Generic1", "Generic", "Generic", 200.0f);
        genericBend = Road("Generic2", "Generic", "Generic", 100.0f, 30.0f);
        toMountain = Road("GenericMountain", "Generic", "Mountain");
        mountain = Road("Mountain1", "Mountain", "Mountain", 100.0f, -20.0f);
        city = Road("City1", "City", "City");
        depot = AddTemplate(
            "Depots/Depot",
            json{{"name", "Depot"},
                 {"components",
                  {{{"type", "Transform"}},
                   {{"type", "Orvex.BaseManager"}, {"fields", {{"baseSectorName", BaseSectorName}}}}}}});
        // Has to be set before a manager is made, because its chainSeed is expected to be this
        // number.
        Settings::SetOverride("world.randomSeed", "1234");
    }
    std::string Road(const char* name, const char* primary, const char* secondary, float length = 100.0f,
                     float endYaw = 0.0f) {
        ChunkSpec spec;
        spec.name = name;
        spec.primary = primary;
        spec.secondary = secondary;
        spec.length = length;
        spec.endYaw = endYaw;
        return AddChunk(spec);
    }
    void TearDown() override {
        // Overrides are static state, so the seed would otherwise reach the next test in the same
        // process.
        Settings::ClearOverrides();
        WorldTest::TearDown();
    }
    // For Generic and Mountain the first list holds chunks that stay in the theme and the second
    // the transition between the two. City has the same chunk in both lists, so a pick for City is
    // known in advance whichever list it comes from.
    void FullRegistry(const Ref<WorldBuilder>& builder) {
        builder->buildedAssets.Set(Theme::Generic, {{AssetReference(generic), AssetReference(genericBend)},
                                                    {AssetReference(toMountain)}});
        builder->buildedAssets.Set(Theme::Mountain,
                                   {{AssetReference(mountain)}, {AssetReference(toMountain)}});
        builder->buildedAssets.Set(Theme::City, {{AssetReference(city)}, {AssetReference(city)}});
        builder->buildedAssets.Set(Theme::None, {});
    }
    // A world builder and a road manager in a fresh scene; the start base is laid by frame 2.
    Ref<WorldManager> MakeWorld(int theme, int duration, bool registry = true) {
        // The theme reaches the manager through this preference and not through a member, so it is
        // written before the manager exists.
        PlayerPrefs::SetInt("Game_Theme", theme);
        const Ref<WorldBuilder> builder = MakeBuilder();
        if (registry) FullRegistry(builder);
        const Ref<GameObject> object = GameObject::Create("WorldManager", {});
        // Keeps the component from starting until chunk, depot and duration are assigned; on an
        // active object it would start with empty references.
        object->SetActive(false);
        const Ref<WorldManager> manager = object->AddComponent<WorldManager>();
        manager->baseChunk = AssetReference(baseGuid);
        manager->baseManager = AssetReference(depot);
        manager->SetDuration(duration);
        object->SetActive(true);
        Frames(2);
        return manager;
    }
    // The player drives through the newest chunk's exit trigger.
    void DriveOn(const Ref<WorldManager>& manager) {
        const Ref<StaticSpawnWorld> exit = manager->realtimeChunkData.back().controller->exitSpawner();
        // A fatal assertion in a helper returns from the helper alone. The test runs on with a
        // shorter chain, so a later size check may fail as a consequence.
        ASSERT_TRUE(exit);
        // The first call makes the truck and later calls reuse it. The trigger is called directly,
        // without moving the truck, and the two frames give the next chunk time to be laid.
        exit->OnTriggerEnter(player ? player : (player = Truck()));
        Frames(2);
    }
    // Gives a text such as "a> b< " for a chunk laid forwards followed by a reversed one, with "?"
    // for a reference that has no path. Positions are left out, so two chains are equal when paths
    // and directions agree.
    static std::string Chain(const Ref<WorldManager>& manager) {
        std::string text;
        for (const auto& record : manager->realtimeChunkData)
            text += record.reference.Path().value_or("?") + (record.rotated ? "<" : ">") + " ";
        return text;
    }
    static void ExpectMeets(const Ref<WorldManager>& manager) {
        const auto& chain = manager->realtimeChunkData;
        for (std::size_t i = 1; i < chain.size(); ++i) {
            // Records outlive their loaded chunks, so an old pair may have no controller left to
            // measure. After a long drive this compares just the part of the chain that is still
            // loaded.
            if (!chain[i - 1].controller || !chain[i].controller) continue;
            SCOPED_TRACE(i);
            const Vector3 exit = chain[i - 1].controller->exit()->position();
            const Vector3 entry = chain[i].controller->entry()->position();
            EXPECT_LT(Vector3::Distance(exit, entry), 0.01f) << "entry meets the previous exit";
            // A reversed chunk's exit transform faces against its direction of travel.
            const Vector3 exitForward =
                chain[i - 1].controller->exit()->forward() * (chain[i - 1].rotated ? -1.0f : 1.0f);
            // The straight line from the new chunk's entry to its exit. Between unit vectors a dot
            // product above 0.5 means less than 60 degrees, which leaves room for a bend but
            // rejects a chunk laid back over the previous one.
            const Vector3 alongNew = chain[i].controller->exit()->position() - entry;
            EXPECT_GT(Vector3::Dot(exitForward, alongNew.Normalized()), 0.5f) << "and continues along it";
        }
    }

    std::string baseGuid, generic, genericBend, toMountain, mountain, city, depot;
    Ref<Physics::Collider> player;
};

TEST_F(RoadChainTest, ALimitedRouteRunsFromBaseToBaseThroughTheTheme) {
    // Duration 2 counts the road chunks between the bases: start base, two roads and end base make
    // 4 records, reached with three drives.
    const Ref<WorldManager> manager = MakeWorld(static_cast<int>(Theme::Mountain), 2);
    ASSERT_EQ(manager->realtimeChunkData.size(), 1u) << "the start base exists from frame 2";
    EXPECT_EQ(manager->realtimeChunkData[0].controller->entry()->position(), Vector3::zero);
    ASSERT_TRUE(manager->activeBaseManager);
    EXPECT_EQ(manager->FirstChunk(), RefCast<Object>(manager->realtimeChunkData[0].controller->gameObject()));
    DriveOn(manager);
    DriveOn(manager);
    DriveOn(manager);
    ASSERT_EQ(manager->realtimeChunkData.size(), 4u) << Chain(manager);
    EXPECT_EQ(manager->realtimeChunkData[0].reference, AssetReference(baseGuid));
    EXPECT_EQ(manager->realtimeChunkData[3].reference, AssetReference(baseGuid))
        << "the fourth pick is the end base";
    // The seed decides between a Mountain chunk and the transition, and either one leads into the
    // theme, so both are accepted.
    const AssetReference second = manager->realtimeChunkData[1].reference;
    EXPECT_TRUE(second == AssetReference(mountain) || second == AssetReference(toMountain)) << Chain(manager);
    EXPECT_EQ(manager->realtimeChunkData[1].name, "2");
    ExpectMeets(manager);
    EXPECT_GE(std::count_if(infos.begin(), infos.end(),
                            [](const std::string& line) {
                                return line.find("ChunkAdd Index: 3") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// Each case gives the manager a registry from which no next chunk can be picked. The base must
// still be laid, one error logged, and the exit spawner left without a valid key.
TEST_F(RoadChainTest, ThemeDataErrorsLeaveTheSpawnerUnarmed) {
    struct Case {
        const char* name;
        int theme;
        std::function<void(WorldBuilder&)> registry;
    };
    const std::vector<Case> cases = {
        {"None without another theme", 0, [](WorldBuilder& b) { b.buildedAssets.Set(Theme::None, {}); }},
        {"a missing theme", static_cast<int>(Theme::City),
         [this](WorldBuilder& b) {
             // Only Generic is registered here, so City has no entry at all; in the next case City
             // has an entry without lists.
             b.buildedAssets.Set(Theme::Generic, {{AssetReference(generic)}, {}});
         }},
        {"an empty list", static_cast<int>(Theme::City),
         [](WorldBuilder& b) { b.buildedAssets.Set(Theme::City, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        // The cases share one fixture, so without this the expected count of one error would
        // include those of earlier cases.
        errors.clear();
        PlayerPrefs::SetInt("Game_Theme", c.theme);
        const Ref<WorldBuilder> builder = MakeBuilder();
        // These are MakeWorld's steps with the case's registry in place of the full one, again
        // filled before the manager is activated.
        c.registry(*builder);
        const Ref<GameObject> object = GameObject::Create("WorldManager");
        object->SetActive(false);
        const Ref<WorldManager> manager = object->AddComponent<WorldManager>();
        manager->baseChunk = AssetReference(baseGuid);
        manager->baseManager = AssetReference(depot);
        object->SetActive(true);
        Frames(2);
        ASSERT_EQ(manager->realtimeChunkData.size(), 1u);
        EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_FALSE(
            manager->realtimeChunkData[0].controller->exitSpawner()->chunkAssetReference.RuntimeKeyIsValid());
    }
}

// Makes the same eight drives twice, the second time with 1, 2 and up to 8 extra draws before each
// drive, 36 in all. The chains can be relied on to match only if the picks do not depend on the
// shared Random stream.
TEST_F(RoadChainTest, OneSeedGivesOneChainWhateverElseDraws) {
    std::vector<std::string> chains;
    for (const bool drawInBetween : {false, true}) {
        ResetEngine();
        // The old truck belonged to the scene that was reset; an empty reference makes DriveOn
        // create a new one.
        player = {};
        const Ref<WorldManager> manager = MakeWorld(0, 0);
        EXPECT_EQ(manager->chainSeed, 1234u);
        for (int i = 0; i < 8; ++i) {
            if (drawInBetween)
                for (int d = 0; d <= i; ++d) (void)Random::Range(0, 100);
            DriveOn(manager);
        }
        chains.push_back(Chain(manager));
    }
    EXPECT_EQ(chains[0], chains[1]);
}

TEST_F(RoadChainTest, ALoneDriveKeepsThreeChunksLoadedAndEveryRecord) {
    const Ref<WorldManager> manager = MakeWorld(static_cast<int>(Theme::Generic), 0);
    std::size_t tracked = 0;
    for (int i = 0; i < 12; ++i) {
        DriveOn(manager);
        Frames(2);
        EXPECT_LE(manager->LoadedChunkCount(), WorldManager::LoadedChunkWindow);
        // Taken after the sixth drive, when the loaded window is already full, and compared after
        // the twelfth. A chunk that left the window without being released would raise the count.
        if (i == 5) tracked = AssetSystem::TrackedCount();
    }
    EXPECT_EQ(manager->realtimeChunkData.size(), 13u) << "records stay";
    EXPECT_EQ(manager->LoadedChunkCount(), 3);
    EXPECT_EQ(AssetSystem::TrackedCount(), tracked) << "tracked instances do not grow with the drive";
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(RoadChainTest, AShiftOfTheOriginBetweenChunksKeepsTheRoadSeamless) {
    const Ref<WorldManager> manager = MakeWorld(static_cast<int>(Theme::Generic), 0);
    DriveOn(manager);
    DriveOn(manager);
    // The floating origin moves every root back by the truck's distance.
    const Vector3 shift(-150, 0, -320);
    // Three records exist now and two follow, so the seam across the shift lies between indices 2
    // and 3. A next chunk placed from a remembered exit would miss by about 353, far beyond the
    // 0.01 that ExpectMeets allows.
    manager->transform()->SetPosition(manager->transform()->position() + shift);
    DriveOn(manager);
    DriveOn(manager);
    ExpectMeets(manager);
}

TEST_F(RoadChainTest, ResetKeepsTheEndBaseAndReleasesEachChunkOnce) {
    const Ref<WorldManager> manager = MakeWorld(static_cast<int>(Theme::Generic), 2);
    DriveOn(manager);
    DriveOn(manager);
    DriveOn(manager);
    ASSERT_EQ(manager->realtimeChunkData.size(), 4u);
    // Held to compare identity: the same controller must survive the reset, not a new base in its
    // place.
    const Ref<ChunkController> endBase = manager->realtimeChunkData.back().controller;
    manager->ResetWorld();
    // The second call meets a chain already cut down to the end base and must neither change it
    // nor release anything again.
    manager->ResetWorld();
    Frames(3);
    ASSERT_EQ(manager->realtimeChunkData.size(), 1u);
    EXPECT_EQ(manager->realtimeChunkData[0].controller, endBase);
    EXPECT_EQ(manager->realtimeChunkData[0].name, "1");
    EXPECT_EQ(manager->chunkIndexCounter, 1);
    EXPECT_TRUE(warnings.empty()) << "nothing released twice: " << ::testing::PrintToString(warnings);
    EXPECT_TRUE(endBase->nextChunkSpawner->chunkAssetReference.RuntimeKeyIsValid()) << "re-armed";
    DriveOn(manager);
    ASSERT_EQ(manager->realtimeChunkData.size(), 2u);
    EXPECT_EQ(manager->realtimeChunkData[1].controller->entryTheme(), Theme::Generic);
    ExpectMeets(manager);
}

TEST_F(RoadChainTest, OnlyTheChunkAfterTheBaseCanBeChanged) {
    const Ref<WorldManager> manager = MakeWorld(static_cast<int>(Theme::Generic), 0);
    manager->ChangeNextChunkAfterBase(Theme::City);
    EXPECT_EQ(manager->realtimeChunkData[0].controller->exitSpawner()->chunkAssetReference,
              AssetReference(city));
    EXPECT_EQ(PlayerPrefs::GetInt("Game_Theme"), static_cast<int>(Theme::City));
    DriveOn(manager);
    // The base is no longer the newest chunk, so the request is refused: the theme stays City and
    // one warning is logged.
    manager->ChangeNextChunkAfterBase(Theme::Mountain);
    EXPECT_EQ(manager->theme(), Theme::City);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Only the next chunk after the base chunk can be changed"), std::string::npos);
}

// The route markers, found by their names: the start at the depot's "Dealer", the end beyond the
// newest chunk by (exit - entry) times the truncated (duration + 2) / records.
TEST_F(RoadChainTest, RouteMarkersSpanALimitedRouteAndStayOnAnEndlessOne) {
    // Replaces the depot from SetUp before MakeWorld uses it. The dealer stands at (2, 0, 20)
    // inside the depot, so a marker put on the depot's own origin would fail the check.
    depot = AddTemplate(
        "Depots/DealerDepot",
        json{
            {"name", "Depot"},
            {"components",
             {{{"type", "Transform"}},
              {{"type", "Orvex.BaseManager"},
               {"fields",
                {{"baseSectorName", BaseSectorName},
                 {"baseTargets",
                  {{{"targetName", "Dealer"}, {"vehicleSpawnPoint", RefTo("Depot/Dealer", "Transform")}}}}}}}}},
            {"children",
             {{{"name", "Dealer"},
               {"components", {{{"type", "Transform"}, {"fields", {{"localPosition", Vec(2, 0, 20)}}}}}}}}}});
    // Both markers are made before the world, as the start is expected in place when MakeWorld
    // returns.
    const Ref<Transform> start = GameObject::Create(WorldManager::StartMarkerName)->transform();
    const Ref<Transform> end = GameObject::Create(WorldManager::EndMarkerName)->transform();
    const Ref<WorldManager> manager = MakeWorld(static_cast<int>(Theme::Generic), 2);
    ASSERT_TRUE(manager->activeBaseManager);
    const Vector3 dealer = manager->activeBaseManager->FindTarget("Dealer")->vehicleSpawnPoint->position();
    EXPECT_LT(Vector3::Distance(start->position(), dealer), 0.01f);
    // Records 1, 2, 3 and 4 (the end base): q = 4, 2, 1 and then no step beyond the exit.
    for (const float q : {4.0f, 2.0f, 1.0f, 0.0f}) {
        // With duration 2 the dividend is 4: 4 / 1 = 4, 4 / 2 = 2, and 4 / 3 truncates to 1. At
        // the fourth record 4 / 4 would give 1 again, but the end base finishes the route, so the
        // marker stays on its exit.
        SCOPED_TRACE(q);
        const Ref<ChunkController> newest = manager->realtimeChunkData.back().controller;
        const Vector3 exit = newest->exit()->position();
        const Vector3 expected = exit + (exit - newest->entry()->position()) * q;
        EXPECT_LT(Vector3::Distance(end->position(), expected), 0.01f);
        if (q > 0.0f) DriveOn(manager);
    }
    ASSERT_EQ(manager->realtimeChunkData.size(), 4u);
    manager->ResetWorld();
    // No frame runs after ResetWorld, so the call itself must have moved the markers and made the
    // kept base's depot the active one.
    const Vector3 newDealer = manager->activeBaseManager->FindTarget("Dealer")->vehicleSpawnPoint->position();
    EXPECT_LT(Vector3::Distance(start->position(), newDealer), 0.01f) << "the end base's depot";
    const Vector3 roadEnd = manager->realtimeChunkData[0].controller->roadEnd->position();
    // One record is left, so the factor is 4 / 1 = 4 again, but here the step runs from the dealer
    // to the road end and not from entry to exit.
    EXPECT_LT(Vector3::Distance(end->position(), roadEnd + (roadEnd - newDealer) * 4.0f), 0.01f);

    ResetEngine();
    const Ref<Transform> endless = GameObject::Create(WorldManager::EndMarkerName)->transform();
    const Ref<WorldManager> open = MakeWorld(static_cast<int>(Theme::Generic), 0);
    DriveOn(open);
    EXPECT_EQ(endless->position(), Vector3::zero) << "duration 0 moves no marker";
}

}  // namespace
}  // namespace Orvex::WorldTesting
