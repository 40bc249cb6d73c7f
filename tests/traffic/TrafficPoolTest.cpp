/*
 * Checks the pool of traffic vehicles from filling to removal, and the rules for placing its
 * vehicles on roads. A typical test builds a catalogue, a manager and a player, starts the traffic
 * and waits until the pool is ready. Copies then sit in a list of disabled vehicles; enabling one
 * moves it from there to a road point that passes the distance rules. The wanted count lives both
 * in the manager and in the stored preferences, so tests that start with a count of their own set
 * both. Later tests cover overlapping fills and removals, driver figures and trailer coupling.
 */
#include <algorithm>
#include <limits>

#include "TrafficFixture.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplineFollower.h"

namespace Orvex::TrafficTesting {
namespace {

class TrafficPoolTest : public TrafficTest {
protected:
    // A builder with two cars of weights 1 and 3, a manager, a managing player at the origin
    // facing +Z and a 2 km road ahead of it.
    Ref<TrafficManager> TwoCars(double lightWeight = 1.0, double heavyWeight = 3.0) {
        // Fresh template names each time: the resources keep what they loaded once.
        const std::string round = std::to_string(++rounds);
        // Light is entered before heavy, so per-vehicle lists such as spawned read light first and
        // heavy second.
        light = AddVehicle(Spec("Light" + round, "Car", lightWeight));
        heavy = AddVehicle(Spec("Heavy" + round, "Car", heavyWeight));
        MakeBuilder({{Category::Car, {light, heavy}}});
        const Ref<TrafficManager> manager = MakeManager();
        player = MakePlayer({0, 0, 0});
        manager->SetManagingPlayer(player);
        road = MakeRoad("Road", {0, 0, 0}, 2000.0f);
        manager->spawnableRoads.push_back(road);
        return manager;
    }
    // Matches by the start of the name, because instances carry a suffix: "Light" finds
    // "Light1(Clone)". Destroyed entries are skipped before their name is read.
    static int CopiesOf(const Ref<TrafficManager>& manager, const std::string& name) {
        return int(std::ranges::count_if(
            manager->spawnedTrafficVehicles,
            [&](const Ref<GameObject>& vehicle) { return vehicle && vehicle->name().starts_with(name); }));
    }
    TrafficVehiclesBuilder::BuildedAsset light, heavy;
    int rounds = 0;
    Ref<PlayerInTraffic> player;
    Ref<TrafficRoad> road;
};

TEST_F(TrafficPoolTest, CopiesFollowTheWeightsShareOfTheCount) {
    const Ref<TrafficManager> manager = TwoCars();
    manager->InitializeTraffic(true);
    ASSERT_TRUE(UntilReady(manager));
    // The shares of 25 are 6.25 and 18.75. Each is rounded up by itself, so the pool holds 26
    // copies, one more than the count asked for.
    EXPECT_EQ(CopiesOf(manager, "Light"), 7) << "ceiling(1 / 4 x 25)";
    EXPECT_EQ(CopiesOf(manager, "Heavy"), 19) << "ceiling(3 / 4 x 25)";
    EXPECT_EQ(manager->spawnedTrafficVehicles.size(), 26u);
    // The lists of objects, drivers and spline controllers have one entry per copy, so their
    // lengths must agree.
    EXPECT_EQ(manager->spawnedTrafficVehicleAIs.size(), 26u);
    EXPECT_EQ(manager->spawnedTrafficVehicleSplineControllers.size(), 26u);
    EXPECT_EQ(manager->trafficVehicles.Find(Category::Car)->spawned, (std::vector<int>{7, 19}));
    for (const Ref<GameObject>& vehicle : manager->spawnedTrafficVehicles)
        EXPECT_EQ(vehicle->transform()->parent(), manager->transform());
}

TEST_F(TrafficPoolTest, TrailersOfACategoryKeepTheirPositionsOutOfTheVehicleTable) {
    const auto tractor = AddVehicle(Spec("Tractor", "Agricultural", 2.0f));
    const auto trailer = AddVehicle(Spec("Trailer", "Agricultural", 1.0f, true));
    const auto second = AddVehicle(Spec("Tractor2", "Agricultural", 6.0f));
    MakeBuilder({{Category::Agricultural, {tractor, trailer, second}}});
    const Ref<TrafficManager> manager = MakeManager();
    manager->SetManagingPlayer(MakePlayer({0, 0, 0}));
    // The field and the stored count are set alike, so the pool gets 8 whichever of them the start
    // reads.
    manager->trafficSpawning.maxVehicles = 8;
    PlayerPrefs::SetInt(TrafficManager::VehicleCountKey, 8);
    manager->InitializeTraffic(true);
    ASSERT_TRUE(UntilReady(manager));
    // Indices keep positions in the builder's list, where the trailer takes 1. The table's second
    // entry is therefore asset 2 with weight 6: of 8 copies, 8 x 2 / 8 = 2 go to the first tractor
    // and 8 x 6 / 8 = 6 to the second. Reading the weight at list position 1 would use the
    // trailer's 1 instead.
    const VehiclePossibility& vehicles = *manager->trafficVehicles.Find(Category::Agricultural);
    EXPECT_EQ(vehicles.indices, (std::vector<int>{0, 2}));
    EXPECT_EQ(vehicles.possibilities, (std::vector<float>{2.0f, 6.0f}));
    EXPECT_EQ(vehicles.spawned, (std::vector<int>{2, 6}))
        << "the second tractor's copies use the second weight";
    const VehiclePossibility& trailers = *manager->trafficTrailers.Find(Category::Agricultural);
    EXPECT_EQ(trailers.indices, std::vector<int>{1});
    EXPECT_TRUE(trailers.spawned.empty());
    EXPECT_EQ(CopiesOf(manager, "Trailer"), 0);
}

TEST_F(TrafficPoolTest, TheCountAppliesStoresAndNeverShrinksThePool) {
    struct Case {
        float count;
        int maximum;
        std::size_t pool;
        bool ready;
    };
    const Case cases[] = {
        {-1.0f, 25, 26, true},  // keeps the count, still stored
        {0.0f, 0, 0, false},    // empties the pool
        {10.0f, 10, 26, true},  // lowering removes nothing
        {40.0f, 40, 40, true},  // ceiling(10) + ceiling(30) copies, 14 new
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Each case starts from a fresh engine and empty preferences; otherwise the count stored
        // by the case before could reach this one.
        Engine::Reset();
        PlayerPrefs::DeleteAll();
        const Ref<TrafficManager> manager = TwoCars();
        manager->InitializeTraffic(true);
        ASSERT_TRUE(UntilReady(manager));
        // For 40 the shares are 10 and 30; with 7 and 19 copies already there, 3 light and 11
        // heavy ones are added. For 10 the shares are 3 and 8, which the pool already covers.
        manager->UpdateVehicles(c.count);
        // A fixed number of frames, because the case with count 0 ends not ready and a wait for
        // readiness would fail there.
        Frames(120);
        EXPECT_EQ(manager->trafficSpawning.maxVehicles, c.maximum);
        // The default -5 matches no expected count, so a key that was not written fails the check.
        EXPECT_EQ(PlayerPrefs::GetInt(TrafficManager::VehicleCountKey, -5), c.maximum);
        EXPECT_EQ(manager->spawnedTrafficVehicles.size(), c.pool);
        EXPECT_EQ(manager->trafficReady, c.ready);
    }
}

TEST_F(TrafficPoolTest, AnOutsideCountIsCheckedBeforeUse) {
    const Ref<TrafficManager> manager = TwoCars();
    manager->InitializeTraffic(true);
    ASSERT_TRUE(UntilReady(manager));

    // Neither value can become a count, so each call is refused before it changes the maximum or
    // starts pool work.
    manager->UpdateVehicles(std::numeric_limits<float>::quiet_NaN());
    manager->UpdateVehicles(std::numeric_limits<float>::infinity());
    EXPECT_EQ(manager->trafficSpawning.maxVehicles, 25);
    EXPECT_EQ(Containing(errors, "not a number"), 2) << "one error per call, nothing changed";
    EXPECT_FALSE(manager->PoolBusy());

    Settings::SetOverride(TrafficManager::VehicleCountLimitSetting, "30");
    // 1e12 does not fit in a 32-bit int, so it has to be limited to 30 while it is still a float.
    manager->UpdateVehicles(1e12f);
    EXPECT_EQ(manager->trafficSpawning.maxVehicles, 30);
    EXPECT_EQ(Containing(warnings, "above the limit"), 1);

    PlayerPrefs::SetInt(TrafficManager::VehicleCountKey, -4);
    // Regenerating with true takes the count from the preferences, which can hold a value that did
    // not pass through UpdateVehicles. The same bounds apply here: -4 becomes 0 and, below, 500
    // becomes 30.
    manager->RegenerateVehiclePool(true);
    EXPECT_EQ(manager->trafficSpawning.maxVehicles, 0) << "a stored count below 0 reads 0";
    PlayerPrefs::SetInt(TrafficManager::VehicleCountKey, 500);
    manager->RegenerateVehiclePool(true);
    EXPECT_EQ(manager->trafficSpawning.maxVehicles, 30);
    EXPECT_EQ(Containing(warnings, "above the limit"), 2);
}

TEST_F(TrafficPoolTest, WeightsThatCannotShareMakeNoCopies) {
    struct Case {
        double lightWeight, heavyWeight;
        int light, heavy;
        int errors;
    };
    // A weight that counts as 0 leaves the other as the whole total: 1 / 1 x 25 = 25, with nothing
    // to round up. 1e39 is finite as a double but above the largest float, about 3.4e38. With a
    // total of 0 there are no shares to give out, yet the manager still becomes ready.
    const Case cases[] = {
        {0.0, 0.0, 0, 0, 0},    // total 0
        {-2.0, 1.0, 0, 25, 1},  // below 0 counts 0
        {1e39, 1.0, 0, 25, 1},  // beyond float range: not finite, counts 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lightWeight);
        Engine::Reset();
        errors.clear();
        const Ref<TrafficManager> manager = TwoCars(c.lightWeight, c.heavyWeight);
        manager->InitializeTraffic(true);
        ASSERT_TRUE(UntilReady(manager));
        EXPECT_EQ(CopiesOf(manager, "Light"), c.light);
        EXPECT_EQ(CopiesOf(manager, "Heavy"), c.heavy);
        EXPECT_EQ(Containing(errors, "Traffic/Light" + std::to_string(rounds)), c.errors)
            << "the error names the asset";
    }
}

TEST_F(TrafficPoolTest, NewCopiesGoAnywhereInTheDisabledListButItsEnd) {
    const Ref<TrafficManager> manager = TwoCars();
    manager->InitializeTraffic(true);
    ASSERT_TRUE(UntilReady(manager));
    // The first copy made is never moved back to the end by the copies after it.
    EXPECT_EQ(manager->disabledTrafficVehicles.back(), manager->spawnedTrafficVehicles.front());
    // The first copy is at the front of one list and at the end of the other, so the orders differ
    // whatever positions are drawn.
    EXPECT_NE(manager->disabledTrafficVehicles, manager->spawnedTrafficVehicles);
}

TEST_F(TrafficPoolTest, TheWeightedRoadListEntersEachRoadByItsDensity) {
    const Ref<TrafficManager> manager = MakeManager();
    // Full density stands for ten entries: 1.0 gives 10, 0.25 gives 2.5 rounded up to 3, and 0
    // leaves the road out. An even pick from the list therefore favours dense roads.
    manager->spawnableRoads = {MakeRoad("Quarter", {0, 0, 0}, 100.0f, 0.25f),
                               MakeRoad("Full", {50, 0, 0}, 100.0f, 1.0f),
                               MakeRoad("Closed", {100, 0, 0}, 100.0f, 0.0f)};
    // Insert positions are random, so the counts and the fixed last entry are checked over
    // repeated builds.
    for (int round = 0; round < 20; ++round) {
        const std::vector<int> list = manager->WeightedRoadList();
        EXPECT_EQ(std::ranges::count(list, 0), 3);
        EXPECT_EQ(std::ranges::count(list, 1), 10);
        EXPECT_EQ(std::ranges::count(list, 2), 0);
        // Every insertion lands before the end, so the first entry ends up last.
        EXPECT_EQ(list.back(), 0);
    }
}

TEST_F(TrafficPoolTest, SpawnPointsLieInTheAreaAheadAndOutsideTheNoSpawnAreaOnceRunning) {
    struct Case {
        float ahead;
        bool initialised;
        bool accepted;
    };
    // Before the traffic is running, a point 40 m ahead may be used. Once it runs, 40 m and 250 m
    // are too near and 600 m is far enough.
    const Case cases[] = {
        {40.0f, false, true}, {250.0f, true, false}, {600.0f, true, true}, {40.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        Engine::Reset();
        const Ref<TrafficManager> manager = TwoCars();
        manager->InitializeTraffic(c.initialised);
        ASSERT_TRUE(UntilReady(manager));
        // A road with one candidate (the middle of three samples) at the distance ahead.
        const Ref<TrafficRoad> shortRoad = MakeRoad("Short", {0, 0, c.ahead - 5.0f}, 10.0f, 1.0f, 5.0f);
        // Samples lie at 0, 5 and 10 m along the road, that is at ahead - 5, ahead and ahead + 5,
        // and the two ends are not candidates. The long road is replaced, not joined, so the
        // outcome rests on this one point.
        manager->spawnableRoads = {shortRoad};
        const Ref<GameObject> head = manager->disabledTrafficVehicles.front();
        manager->EnableVehicle(head);
        EXPECT_EQ(head->activeSelf(), c.accepted);
        EXPECT_EQ(manager->totalEnabledTrafficVehicles, c.accepted ? 1 : 0);
        if (!c.accepted) continue;
        EXPECT_NEAR(head->transform()->position().z, c.ahead, 0.01f) << "on the only inner sample";
        // An enabled vehicle leaves the disabled list; if it stayed there, it could be picked to
        // be enabled a second time.
        EXPECT_EQ(std::ranges::count(manager->disabledTrafficVehicles, head), 0);
    }
}

TEST_F(TrafficPoolTest, NewVehiclesKeepTheirDistanceFromIntersectionsPlayersAndTraffic) {
    const Ref<TrafficManager> manager = TwoCars();
    // Started with false, so points near the player are not ruled out yet and the candidate at z
    // 100 depends on the distances tested here.
    manager->InitializeTraffic(false);
    ASSERT_TRUE(UntilReady(manager));
    const Ref<TrafficRoad> shortRoad =
        MakeRoad("Short", {0, 0, 95}, 10.0f, 1.0f, 5.0f);  // candidate at z 100
    manager->spawnableRoads = {shortRoad};
    const Ref<GameObject> crossing = GameObject::Create("Crossing");
    crossing->transform()->SetLocalScale({10, 10, 10});
    manager->intersections = {crossing};
    struct Case {
        Vector3 at;
        bool accepted;
    };
    // 17.32 + 30 = 47.32 m around the scaled intersection.
    for (const Case c : {Case{{0, 0, 147.2f}, false}, Case{{0, 0, 147.4f}, true}}) {
        // Measured from the candidate at z 100, 47.2 m is just inside the 47.32 m and refused,
        // while 47.4 m is just outside and accepted. The 17.32 is the length of the scale vector,
        // the square root of 3 x 10 x 10.
        crossing->transform()->SetPosition(c.at);
        const Ref<GameObject> head = manager->disabledTrafficVehicles.front();
        manager->EnableVehicle(head);
        EXPECT_EQ(head->activeSelf(), c.accepted);
    }
    // The vehicle now standing on the point keeps the next one off it, as does a player there.
    const Ref<GameObject> next = manager->disabledTrafficVehicles.front();
    // The crossing still stands at the accepted distance, so this refusal comes from the vehicle
    // enabled in the second case.
    manager->EnableVehicle(next);
    EXPECT_FALSE(next->activeSelf());
}

TEST_F(TrafficPoolTest, AHeadOfTheDisabledListOutsideThePoolIsDropped) {
    const Ref<TrafficManager> manager = TwoCars();
    manager->InitializeTraffic(false);
    ASSERT_TRUE(UntilReady(manager));
    const Ref<GameObject> stranger = GameObject::Create("Stranger");
    // The stranger is in the disabled list but not among the spawned vehicles, so looking up its
    // index gives -1. It stands at the head, where the fill looks first; left there, it would hold
    // up the vehicles behind it.
    manager->disabledTrafficVehicles.insert(manager->disabledTrafficVehicles.begin(), stranger);
    warnings.clear();
    Frames(2);
    EXPECT_EQ(Containing(warnings, "Index -1 was out of range!"), 1);
    EXPECT_EQ(std::ranges::count(manager->disabledTrafficVehicles, stranger), 0);
    EXPECT_GT(manager->totalEnabledTrafficVehicles, 0) << "the fill goes on past it";
}

TEST_F(TrafficPoolTest, RemovalReleasesEveryCopyAndDestroysOnesTheAssetSystemDidNotMake) {
    const Ref<TrafficManager> manager = TwoCars();
    manager->InitializeTraffic(true);
    ASSERT_TRUE(UntilReady(manager));
    // A copy handed over by the multiplayer layer, not made by the asset system.
    const Ref<GameObject> mirrored = GameObject::Create("Mirrored");
    // The asset system does not track this object and cannot release it, so the removal has to
    // destroy it instead.
    manager->spawnedTrafficVehicles.push_back(mirrored);
    // The references are copied first, because the removal empties the manager's own list.
    const std::vector<Ref<GameObject>> pool = manager->spawnedTrafficVehicles;
    manager->RemoveAllVehicles();
    // The removal runs over several frames. The bound of 60 turns one that does not end into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 60 && manager->PoolBusy(); ++i) Frames(1);
    EXPECT_FALSE(manager->PoolBusy()) << "the removal ended";
    Frames(1);
    for (const Ref<GameObject>& vehicle : pool) EXPECT_FALSE(vehicle) << "every copy went";
    EXPECT_TRUE(manager->spawnedTrafficVehicles.empty());
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 0);
    EXPECT_FALSE(manager->trafficReady);
}

TEST_F(TrafficPoolTest, ARemovalStopsARunningFillAndAFillWaitsForARemoval) {
    const Ref<TrafficManager> manager = TwoCars();
    // The shares of 4 are 1 and 3, so the pool starts with four copies.
    manager->trafficSpawning.maxVehicles = 4;
    PlayerPrefs::SetInt(TrafficManager::VehicleCountKey, 4);
    manager->InitializeTraffic(true);
    ASSERT_TRUE(UntilReady(manager));
    // A larger count needs loads; a removal in the middle ends that fill at its next step.
    manager->UpdateVehicles(40.0f);
    // Three frames get the fill under way but do not finish its 36 further copies. The check below
    // makes sure that the removal really meets a running fill.
    Frames(3);
    ASSERT_TRUE(manager->PoolBusy());
    manager->RemoveAllVehicles();
    manager->UpdateVehicles(8.0f);   // waits for the removal
    manager->UpdateVehicles(12.0f);  // replaces the waiting one
    // Both conditions matter: the removal leaves the traffic not ready, and the waiting fill has
    // to make it ready again.
    for (int i = 0; i < 600 && (manager->PoolBusy() || !manager->trafficReady); ++i) Frames(1);
    ASSERT_TRUE(manager->trafficReady);
    EXPECT_EQ(manager->trafficSpawning.maxVehicles, 12);
    EXPECT_EQ(CopiesOf(manager, "Light"), 3) << "ceiling(12 / 4)";
    EXPECT_EQ(CopiesOf(manager, "Heavy"), 9);
    // The counters describe the new fill alone; anything carried over from the first four copies
    // or from the stopped fill would show here.
    EXPECT_EQ(manager->trafficVehicles.Find(Category::Car)->spawned, (std::vector<int>{3, 9}));
    EXPECT_EQ(manager->disabledTrafficVehicles.size() + std::size_t(manager->totalEnabledTrafficVehicles),
              12u);
}

TEST_F(TrafficPoolTest, DriverFiguresFollowTheCategoryInThePlacesNameAndGoWithTheirVehicles) {
    VehicleSpec bus = Spec("Bus", "Bus", 1.0);
    // The word "Police" in the place's name selects the list of figures. People is entered first
    // below, so simply taking the first list would seat a Walker.
    bus.driverPlace = "Seat Police";
    const auto busAsset = AddVehicle(bus);
    const AssetReference figure(
        AddTemplate("Drivers/Officer", json{{"name", "Officer"}, {"components", {{{"type", "Transform"}}}}}));
    const AssetReference other(
        AddTemplate("Drivers/Walker", json{{"name", "Walker"}, {"components", {{{"type", "Transform"}}}}}));
    const Ref<TrafficVehiclesBuilder> builder = MakeBuilder({{Category::Bus, {busAsset}}});
    builder->buildedDriverAssets.Set(NPCBuilder::NPCCategory::People, {other});
    builder->buildedDriverAssets.Set(NPCBuilder::NPCCategory::Police, {figure});
    const Ref<TrafficManager> manager = MakeManager();
    manager->SetManagingPlayer(MakePlayer({0, 0, 0}));
    manager->trafficSpawning.maxVehicles = 3;
    PlayerPrefs::SetInt(TrafficManager::VehicleCountKey, 3);
    manager->InitializeTraffic(true);
    ASSERT_TRUE(UntilReady(manager));
    // Two more frames let figures that are still on their way take their seats.
    Frames(2);
    for (const Ref<TrafficVehicleAI>& driver : manager->spawnedTrafficVehicleAIs) {
        ASSERT_EQ(driver->driverPosition->childCount(), 1);
        EXPECT_EQ(driver->driverPosition->GetChild(0)->gameObject()->name(), "Officer(Clone)");
    }
    // The vehicles and their figures are separate tracked instances. Releasing the three vehicles
    // alone would leave three figures in the count.
    manager->RemoveAllVehicles();
    Frames(10);
    EXPECT_EQ(AssetSystem::TrackedCount(), 0u) << "no figure is left behind";
}

TEST_F(TrafficPoolTest, CouplingJoinsTheTrailerOnceWithTheJointTheTrailerNeeds) {
    const Ref<TrafficManager> manager = MakeManager();
    const Ref<GameObject> tow =
        AssetSystem::Instantiate(AddVehicle(Spec("Tow", "SemiTruck")).assetReference.AssetGUID());
    const Ref<GameObject> box =
        AssetSystem::Instantiate(AddVehicle(Spec("Box", "SemiTruck", 1.0f, true)).assetReference.AssetGUID());
    const Ref<TrafficVehicleAI> towAI = tow->GetComponent<TrafficVehicleAI>();
    const Ref<TrafficVehicleAI> boxAI = box->GetComponent<TrafficVehicleAI>();
    // Away from the origin, so that a trailer moved by the coupling can be told from one left
    // where it was made.
    tow->transform()->SetPosition({5, 0, 10});

    // First a trailer is passed as the tow vehicle, then no trailer at all. Both calls are refused
    // with the same error and leave no joint behind.
    manager->CoupleTrailer(boxAI, towAI);
    manager->CoupleTrailer(towAI, Ref<TrafficVehicleAI>());
    EXPECT_EQ(Containing(errors, "Vehicles cannot be coupled!"), 2);
    EXPECT_FALSE(boxAI->coupling);

    manager->CoupleTrailer(towAI, boxAI);
    const Ref<Physics::ConfigurableJoint> joint = boxAI->coupling;
    ASSERT_TRUE(joint);
    EXPECT_EQ(towAI->trailer, boxAI);
    EXPECT_EQ(boxAI->towVehicle, towAI);
    EXPECT_EQ(joint->connectedBody(), towAI->vehicleBody);
    EXPECT_FALSE(joint->autoConfigureConnectedAnchor());
    // The anchor is in the tow vehicle's space: (5, 0, 10) plus (0, 0, -4) gives (5, 0, 6), where
    // the trailer is expected below.
    EXPECT_TRUE(Vector3::Distance(joint->connectedAnchor(), {0, 0, -4}) < 1e-4f);
    EXPECT_EQ(joint->xMotion, Physics::ConfigurableJointMotion::Locked);
    // The trailer may turn about X by 30 degrees each way and about Y by up to 90, but not about
    // Z.
    EXPECT_EQ(joint->angularXMotion, Physics::ConfigurableJointMotion::Limited);
    EXPECT_EQ(joint->angularYMotion, Physics::ConfigurableJointMotion::Limited);
    EXPECT_EQ(joint->angularZMotion, Physics::ConfigurableJointMotion::Locked);
    EXPECT_EQ(joint->lowAngularXLimit.limit, -30.0f);
    EXPECT_EQ(joint->highAngularXLimit.limit, 30.0f);
    EXPECT_EQ(joint->angularYLimit.limit, 90.0f);
    EXPECT_FALSE(joint->enableCollision());
    // 65024 is 65536 - 512, the mask with bits 9 to 15 set.
    EXPECT_EQ(int(boxAI->vehicleBody->includeLayers()), 65024);
    EXPECT_TRUE(Vector3::Distance(box->transform()->position(), {5, 0, 6}) < 1e-4f) << "at the couple point";

    // Repeating the call must leave the first joint in place. Counting the components on the
    // trailer catches an extra joint that the coupling field alone would not reveal.
    manager->CoupleTrailer(towAI, boxAI);
    EXPECT_EQ(Containing(errors, "Vehicles are already coupled!"), 1);
    EXPECT_EQ(boxAI->coupling, joint);
    EXPECT_EQ(box->GetComponents<Physics::ConfigurableJoint>().size(), 1u);
}

}  // namespace
}  // namespace Orvex::TrafficTesting
