/*
 * Takes the traffic manager from its start through filling, resetting and removing its pool of
 * vehicles, and follows the events it passes on. Running prepares a road, a player and one kind of
 * car and starts the build; UntilReady then runs it to its end, and the next frame makes the first
 * fill. From then on a vehicle is either active or in disabledTrafficVehicles, and resets move it
 * back to that list. Listeners meant to hear the activation are therefore attached between
 * UntilReady and the next Frames call. Other tests use a bare manager to look at warnings,
 * trailers and player markers.
 */
#include <algorithm>

#include "TrafficFixture.h"
#include "engine/scene/Find.h"
#include "engine/spline/SplineFollower.h"

namespace Orvex::TrafficTesting {
namespace {

class TrafficManagerTest : public TrafficTest {
protected:
    // Returns while the pool is still being built, so callers wait with UntilReady before they
    // look at vehicles. The player has to be assigned before InitializeTraffic, which otherwise
    // reports a warning and starts nothing.
    Ref<TrafficManager> Running(int count = 25, bool far = false) {
        const auto car = AddVehicle(Spec("Car", "Car", 1.0f));
        MakeBuilder({{Category::Car, {car}}});
        const Ref<TrafficManager> manager = MakeManager();
        player = MakePlayer({0, 0, 0});
        manager->SetManagingPlayer(player);
        manager->spawnableRoads.push_back(MakeRoad("Road", {0, 0, 0}, 2000.0f));
        manager->trafficSpawning.maxVehicles = count;
        // The count goes into the saved preference as well as the manager, so the two agree
        // whichever the start reads.
        PlayerPrefs::SetInt(TrafficManager::VehicleCountKey, count);
        manager->InitializeTraffic(far);
        return manager;
    }
    Ref<PlayerInTraffic> player;
    // What listeners heard; members, since the engine's reset at the end still raises events.
    std::vector<std::string> heard;
    // The driver passed with the latest event; each Note overwrites it.
    Ref<TrafficVehicleAI> first;
    int repaints = 0;
    // Called by listeners, so that heard keeps the order in which events arrived. A listener
    // passes "?" when an argument is wrong, and a bad value then fails the same comparison as a
    // bad order.
    void Note(const char* name, Ref<TrafficVehicleAI> driver) {
        heard.push_back(name);
        first = driver;
    }
};

TEST_F(TrafficManagerTest, WithoutAManagingPlayerNothingStartsAndTheCallIsReported) {
    const Ref<TrafficManager> manager = MakeManager();
    const std::string expected =
        "[Traffic] Traffic managing player is not assigned! (Call "
        "<color=\"#B2EBF2\">InitializeTraffic()</color> "
        "after assigning a player)";
    ASSERT_EQ(warnings.size(), 1u) << "the creation's own call";
    EXPECT_EQ(warnings[0], expected);
    // The call warns each time and not just once; the frames after it show that nothing was
    // started in the background.
    manager->InitializeTraffic(true);
    EXPECT_EQ(warnings.size(), 2u);
    Frames(5);
    EXPECT_FALSE(manager->trafficReady);
    EXPECT_TRUE(manager->spawnedTrafficVehicles.empty());
    // The pool's container is made even though no traffic starts, and it is inactive.
    const Ref<GameObject> container = manager->trafficPoolContainer;
    ASSERT_TRUE(container);
    EXPECT_EQ(container->name(), "TEMPORARY TRAFFIC SPAWNER CONTAINER");
    EXPECT_FALSE(container->activeSelf());
}

TEST_F(TrafficManagerTest, TheFrameStepFollowsTheStateTable) {
    const Ref<TrafficManager> manager = Running(25, false);
    EXPECT_FALSE(manager->trafficReady) << "building";
    Frames(1);
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 0);
    ASSERT_TRUE(UntilReady(manager));
    // Ready means that the pool is built, not that the road is filled; vehiclesInitialized turns
    // true with the first fill.
    EXPECT_FALSE(manager->vehiclesInitialized);
    Frames(1);  // first fill: tried at once
    EXPECT_TRUE(manager->vehiclesInitialized);
    EXPECT_GT(manager->totalEnabledTrafficVehicles, 0);
    // Vehicles on the road and vehicles still pooled add up to the 25 built, so none is lost or
    // counted twice. How many find a place is left open, which is why the check above asks just
    // for more than 0.
    EXPECT_EQ(manager->totalEnabledTrafficVehicles + int(manager->disabledTrafficVehicles.size()), 25);

    // Running: vehicles returned to the pool are replaced once a second has passed, outside the
    // no-spawn area.
    manager->ResetTraffic();
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 0);
    // 30 frames are half a second, too early for a refill; with the 40 after them it is 70 frames,
    // just over the second.
    Frames(30);
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 0);
    Frames(40);
    EXPECT_GT(manager->totalEnabledTrafficVehicles, 0);
    // Pooled vehicles are left out, as their position says nothing about where a spawn was
    // allowed.
    for (const Ref<GameObject>& vehicle : manager->spawnedTrafficVehicles)
        if (vehicle->activeSelf()) {
            EXPECT_GT(vehicle->transform()->position().z, 579.0f);
        }

    // Not managing: idle.
    manager->SetManagingPlayer({});
    manager->ResetTraffic();
    // Two seconds, twice the refill wait, so a refill that still ran without a player would show.
    Frames(120);
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 0);
}

TEST_F(TrafficManagerTest, AFillStopsWhenTheDisabledListRunsOut) {
    const Ref<TrafficManager> manager = Running(4);
    ASSERT_TRUE(UntilReady(manager));
    // The limit is raised after the pool was built, so the fill wants more than the list holds. It
    // has to stop at the empty list and still count as done.
    manager->trafficSpawning.maxVehicles = 14;  // 10 missing, 4 pooled
    manager->vehiclesInitialized = false;
    Frames(1);
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 4);
    EXPECT_TRUE(manager->disabledTrafficVehicles.empty());
    EXPECT_TRUE(manager->vehiclesInitialized);
}

TEST_F(TrafficManagerTest, ResetsReturnActiveVehiclesOnceAndTheRadiusIsStrict) {
    const Ref<TrafficManager> manager = Running(3);
    ASSERT_TRUE(UntilReady(manager));
    Frames(1);
    ASSERT_EQ(manager->totalEnabledTrafficVehicles, 3);
    // A copy, so an index keeps meaning the same vehicle throughout the test.
    const std::vector<Ref<TrafficVehicleAI>> drivers = manager->spawnedTrafficVehicleAIs;
    // The distances from the centre at z = 300 are 49.9, 50 and 600 against a radius of 50. 350 -
    // 300 is exact in floating point, so the middle car sits right on the limit and shows that the
    // limit itself is left out.
    drivers[0]->transform()->SetPosition({0, 0, 349.9f});
    drivers[1]->transform()->SetPosition({0, 0, 350.0f});
    drivers[2]->transform()->SetPosition({0, 0, 900.0f});
    manager->ResetTrafficInRadius({0, 0, 300}, 50.0f);
    EXPECT_FALSE(drivers[0]->gameObject()->activeSelf()) << "49.9 m away";
    EXPECT_TRUE(drivers[1]->gameObject()->activeSelf()) << "exactly 50 m away";
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 2);

    // A second reset must neither lower the active count to 1 nor add another entry to the
    // disabled list, from which the same vehicle could then be taken twice.
    drivers[0]->ResetVehicle();  // already in the pool
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 2);
    EXPECT_EQ(std::ranges::count(manager->disabledTrafficVehicles, drivers[0]->gameObject()), 1);

    // ResetTraffic keeps the fill marked as done, so the road refills after the usual second.
    // FullResetTraffic clears the mark, which makes the next frame fill at once as it does after
    // the build. The three vehicles are already pooled by then and must not be added again.
    manager->ResetTraffic();
    EXPECT_TRUE(manager->vehiclesInitialized);
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 0);
    EXPECT_EQ(manager->disabledTrafficVehicles.size(), 3u);
    manager->FullResetTraffic();
    EXPECT_FALSE(manager->vehiclesInitialized);
    EXPECT_EQ(manager->disabledTrafficVehicles.size(), 3u);
}

TEST_F(TrafficManagerTest, LevelOfDetailCanBeForcedAndReleased) {
    const Ref<TrafficManager> manager = Running(1);
    ASSERT_TRUE(UntilReady(manager));
    Frames(1);
    const Ref<TrafficVehicleAI> driver = manager->spawnedTrafficVehicleAIs[0];
    // One digit per level, 1 when its first object is active: "100" means the first level alone,
    // "001" the last.
    const auto shown = [&] {
        std::string levels;
        for (const auto& level : driver->lodData) levels += level.objects[0]->activeSelf() ? "1" : "0";
        return levels;
    };
    manager->ForceTrafficLOD0();
    EXPECT_EQ(shown(), "100");
    EXPECT_TRUE(driver->rotateWheels);
    // -1 leaves the choice of level to the driver, and the manager's switch overrules that choice
    // while it is set.
    driver->UpdateLOD(-1);
    EXPECT_EQ(shown(), "100") << "the manager's switch holds";
    manager->ResetTrafficLOD();
    EXPECT_EQ(shown(), "001") << "no level sensor holds it";
    EXPECT_FALSE(driver->rotateWheels);
    // Puts the player into the middle level's set by hand, so no movement or physics step is
    // needed for the driver to choose that level.
    driver->lodData[1].detectedPlayers.insert(player->gameObject());
    driver->UpdateLOD(-1);
    EXPECT_EQ(shown(), "010");
}

TEST_F(TrafficManagerTest, SkinsAndCollisionsArePushedOnlyWhenTheyChange) {
    const Ref<TrafficManager> manager = Running(2);
    ASSERT_TRUE(UntilReady(manager));
    // Attached before the frame that activates the vehicles, so a repaint on their first
    // activation would be counted too.
    manager->vehicleEvents.onCustomizationChanged.Create().AddListener(
        [this](Ref<TrafficVehicleAI>, Ref<GameObject>, Color) { ++repaints; });
    Frames(1);
    EXPECT_TRUE(manager->shouldRepaint);
    EXPECT_TRUE(manager->shouldUpdateCollisions);
    Frames(3);
    EXPECT_EQ(repaints, 0) << "the test vehicle has no decals; nothing to repaint";
    manager->enablePlayerCollision = false;
    Frames(1);
    // One frame after the option changed, each collider carries the new mask. 256 is 1 << 8, so
    // exactly one layer bit is excluded.
    for (const Ref<TrafficVehicleAI>& driver : manager->spawnedTrafficVehicleAIs)
        EXPECT_EQ(int(driver->vehicleCollider->excludeLayers()), 256);
}

TEST_F(TrafficManagerTest, EveryVehicleEventReachesTheManagerWithTheDriverFirst) {
    const Ref<TrafficManager> manager = Running(1);
    ASSERT_TRUE(UntilReady(manager));
    // An event has to be created before it can be listened to. The listeners go on before the
    // first frame after the build, or the enable and create raised on activation would be missed.
    VehicleEventsClass& events = manager->vehicleEvents;
    using D = Ref<TrafficVehicleAI>;
    events.onCreate.Create().AddListener([this](D d) { Note("create", d); });
    events.onEnable.Create().AddListener([this](D d) { Note("enable", d); });
    events.onDisable.Create().AddListener([this](D d) { Note("disable", d); });
    events.onDestroy.Create().AddListener([this](D d) { Note("destroy", d); });
    events.onRoadChanged.Create().AddListener(
        [this](D d, Ref<TrafficRoad>, Ref<TrafficRoad>) { Note("road", d); });
    events.onLaneChanged.Create().AddListener([this](D d, Vector3, Quaternion) { Note("lane", d); });
    events.onSpeedChanged.Create().AddListener(
        [this](D d, float speed, float) { Note(speed == 3.0f ? "speed" : "?", d); });
    events.onCrashed.Create().AddListener(
        [this](D d, Ref<GameObject>, std::function<void()>) { Note("crash", d); });
    events.onBrakeChanged.Create().AddListener([this](D d, bool on) { Note(on ? "brake" : "?", d); });
    events.onSignalingChanged.Create().AddListener([this](D d, TrafficEnums::Direction side, bool) {
        Note(side == TrafficEnums::Direction::Left ? "signal" : "?", d);
    });
    events.onHornAlert.Create().AddListener([this](D d) { Note("horn", d); });
    events.onFlashAlert.Create().AddListener([this](D d) { Note("flash", d); });
    // onCustomizationChanged is left absent: it is simply not raised.

    const Ref<TrafficVehicleAI> driver = manager->spawnedTrafficVehicleAIs[0];
    Frames(2);  // activated: enable, then create at its start
    EXPECT_EQ(heard, (std::vector<std::string>{"enable", "create"}));
    EXPECT_EQ(first, driver);
    heard.clear();
    // Raised on the vehicle's own events and not the manager's, so what reaches heard has gone
    // through the forwarding. The listeners ignore the arguments left empty here.
    VehicleEventsClass& own = driver->aiEvents;
    own.onRoadChanged.Raise(driver, {}, {});
    own.onLaneChanged.Raise(driver, {}, {});
    own.onSpeedChanged.Raise(driver, 3.0f, 10.0f);
    own.onCrashed.Raise(driver, {}, {});
    own.onBrakeChanged.Raise(driver, true);
    own.onSignalingChanged.Raise(driver, TrafficEnums::Direction::Left, true);
    own.onHornAlert.Raise(driver);
    own.onFlashAlert.Raise(driver);
    own.onCustomizationChanged.Raise(driver, {}, Color());
    // Returning to the pool raises disable within the call, so it ends the list without a frame
    // being run.
    driver->ResetVehicle();
    EXPECT_EQ(heard, (std::vector<std::string>{"road", "lane", "speed", "crash", "brake", "signal", "horn",
                                               "flash", "disable"}));
    heard.clear();
    // The vehicle is already disabled, so its removal adds destroy and no second disable. No frame
    // runs between the reset and this call, so no refill can bring the vehicle back first.
    manager->RemoveAllVehicles();
    Frames(2);
    EXPECT_EQ(heard, std::vector<std::string>{"destroy"});
}

// The run core takes the manager through its role: the player marker handed over as a role, the
// options and readiness under their accessors, a vehicle's crash through the role's event.
TEST_F(TrafficManagerTest, TheRunCoreDrivesTheTrafficThroughItsRole) {
    const Ref<TrafficManager> manager = Running(3);
    const Ref<TrafficRole> role = FindInstance<TrafficRole>();
    ASSERT_EQ(role, Ref<TrafficRole>(manager));
    EXPECT_FALSE(role->TrafficReady());
    ASSERT_TRUE(UntilReady(manager));
    EXPECT_TRUE(role->TrafficReady());
    EXPECT_EQ(role->MaxVehicles(), 3);
    // The two options get opposite values, so accessors that were swapped would be noticed.
    manager->enableSkins = false;
    manager->enablePlayerCollision = true;
    EXPECT_FALSE(role->EnableSkins());
    EXPECT_TRUE(role->EnablePlayerCollision());

    const Ref<PlayerInTraffic> other = MakePlayer({0, 0, 50});
    role->SetManagingPlayer(other);
    EXPECT_EQ(manager->managingTrafficPlayer, other);
    role->SetManagingPlayer({});
    EXPECT_FALSE(manager->managingTrafficPlayer);
    role->SetManagingPlayer(player);

    // Asking twice has to give the same event: a new one would leave earlier listeners behind, and
    // a second forwarding would report each crash twice.
    TrafficRole::CrashEvent* crashed = role->onCrashed();
    ASSERT_NE(crashed, nullptr);
    EXPECT_EQ(role->onCrashed(), crashed) << "one event, forwarded once";
    int heardCrashes = 0, settled = 0;
    Ref<TrafficVehicleRole> crashedVehicle;
    // The listener calls settle itself, which shows that the callback handed to the vehicle's
    // event comes through the role and still works: settled goes from 0 to 1.
    crashed->AddListener(
        [&](Ref<TrafficVehicleRole> vehicle, Ref<GameObject> hit, std::function<void()> settle) {
            ++heardCrashes;
            crashedVehicle = vehicle;
            EXPECT_EQ(hit, player->gameObject());
            settle();
        });
    const Ref<TrafficVehicleAI> driver = manager->spawnedTrafficVehicleAIs[0];
    // No frame follows, so the crash has to reach the role's listener within this call.
    driver->aiEvents.onCrashed.Raise(driver, player->gameObject(), [&settled] { ++settled; });
    EXPECT_EQ(heardCrashes, 1);
    EXPECT_EQ(crashedVehicle, Ref<TrafficVehicleRole>(driver));
    EXPECT_EQ(settled, 1);
}

TEST_F(TrafficManagerTest, ATrailerPassesSevenEventsToItsTowVehicle) {
    const Ref<TrafficManager> manager = MakeManager();
    const Ref<TrafficVehicleAI> tow =
        AssetSystem::Instantiate(AddVehicle(Spec("Tow", "SemiTruck")).assetReference.AssetGUID())
            ->GetComponent<TrafficVehicleAI>();
    const Ref<TrafficVehicleAI> box =
        AssetSystem::Instantiate(AddVehicle(Spec("Box", "SemiTruck", 1.0f, true)).assetReference.AssetGUID())
            ->GetComponent<TrafficVehicleAI>();
    // Coupling comes before the tow's events are created, so the forwarding has to find them when
    // an event is raised, not when the two are joined.
    manager->CoupleTrailer(tow, box);
    using D = Ref<TrafficVehicleAI>;
    // The tow hears the event, but the driver passed with it stays the trailer; a "?" would mean
    // that it was replaced.
    tow->aiEvents.onBrakeChanged.Create().AddListener(
        [this, box](D d, bool) { heard.push_back(d == box ? "brake" : "?"); });
    tow->aiEvents.onDisable.Create().AddListener(
        [this, box](D d) { heard.push_back(d == box ? "disable" : "?"); });
    tow->aiEvents.onHornAlert.Create().AddListener([this, box](D) { heard.push_back("horn"); });
    box->aiEvents.onBrakeChanged.Raise(box, true);
    box->aiEvents.onHornAlert.Raise(box);  // not one of the seven
    // Deactivating the trailer makes it raise disable by itself, so this covers the way from the
    // object's state to the tow's listener.
    box->gameObject()->SetActive(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"brake", "disable"}));
}

TEST_F(TrafficManagerTest, PlayerMarkersRegisterWhicheverComesFirst) {
    // There is no manager to register with yet, so the manager has to pick this marker up when it
    // is made. The marker then stands in the list before the one created later.
    const Ref<PlayerInTraffic> early = MakePlayer({0, 0, 0});  // no manager yet: no crash
    Frames(1);
    const Ref<TrafficManager> manager = MakeManager();
    const Ref<PlayerInTraffic> late = MakePlayer({0, 0, 10});
    EXPECT_EQ(manager->trafficPlayers, (std::vector<Ref<PlayerInTraffic>>{early, late}));
    EXPECT_EQ(manager->players().size(), 2u);
    // DestroyImmediate acts within the call, so the marker has to be off the list with no frame
    // run.
    Object::DestroyImmediate(early->gameObject());
    EXPECT_EQ(manager->trafficPlayers, std::vector<Ref<PlayerInTraffic>>{late});
    // The manager goes before the last marker, so that marker's removal finds nothing to sign off
    // from.
    Object::DestroyImmediate(manager->gameObject());
    Object::DestroyImmediate(late->gameObject());  // no manager left: nothing fails
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace Orvex::TrafficTesting
