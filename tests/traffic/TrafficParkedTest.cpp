/*
 * Checks vehicles that stand still: those put down by a spawner, and those switched to static and
 * back by hand. The fixture builds a catalogue and a manager, then creates spawners whose vehicles
 * arrive some frames later, so the tests step frames before looking at the result. They follow a
 * vehicle through spawn, refresh, release and destruction of its spawner, including requests that
 * overlap a spawn still on its way. Live vehicles are counted across the whole scene, which
 * reveals a leftover copy even when the spawner no longer refers to it.
 */
#include <algorithm>

#include "TrafficFixture.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplineFollower.h"
#include "traffic/StaticSpawnTrafficVehicle.h"
#include "traffic/TrafficSensor.h"

namespace Orvex::TrafficTesting {
namespace {

using VehicleType = StaticSpawnTrafficVehicle::VehicleType;

// A catalogued vehicle with an inactive crash effect under its root.
json ParkedVehicle(const VehicleSpec& spec) {
    json tree = Vehicle(spec);
    // The effect starts inactive, so finding it active later means that the spawner's crashed flag
    // switched it on.
    tree["children"].push_back(
        {{"name", "Crash Effect"}, {"active", false}, {"components", {{{"type", "Transform"}}}}});
    // The reference is a path that starts at the template's root name, so it has to use the same
    // spec.name as the tree.
    tree["components"][4]["fields"]["crashEffect"] = RefTo(spec.name + "/Crash Effect", "Transform");
    return tree;
}

// Parked-vehicle spawners over a catalogue of cars (two) and a trailer in "Car", and buses only.
class TrafficParkedTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        const auto add = [&](const VehicleSpec& spec) {
            return TrafficVehiclesBuilder::BuildedAsset{
                AssetReference(AddTemplate("Traffic/" + spec.name, ParkedVehicle(spec))), spec.trailer};
        };
        const auto sedan = add(Spec("Sedan")), hatch = add(Spec("Hatch"));
        const auto trailer = add(Spec("Trailer", "Car", 1.0, true));
        const auto bus = add(Spec("Bus", "Bus"));
        // The trailer stands between the two cars, so a position in this list differs from a
        // position among the non-trailers: the hatch is 2 here but 1 there. The Bus list has no
        // trailer and Boats is absent, which gives the two failing cases of the first test.
        MakeBuilder({{Category::Car, {sedan, trailer, hatch}}, {Category::Bus, {bus}}});
        manager = MakeManager();
    }
    static Ref<StaticSpawnTrafficVehicle> Spawner(Category category, VehicleType type, bool crashed = false,
                                                  bool nightLights = false) {
        const Ref<GameObject> object = GameObject::Create("Spawner");
        // A place and heading away from the defaults, so a vehicle left unrotated or at the origin
        // is noticed.
        object->transform()->SetPositionAndRotation({10.0f, 0.0f, 50.0f},
                                                    Quaternion::Euler(0.0f, 90.0f, 0.0f));
        // Switched off while the component is added and filled in, so that activation below finds
        // the final category, type and flags instead of the defaults.
        object->SetActive(false);
        const Ref<StaticSpawnTrafficVehicle> spawner = object->AddComponent<StaticSpawnTrafficVehicle>();
        spawner->vehicleCategory = category;
        spawner->vehicleType = type;
        spawner->crashed = crashed;
        spawner->allowNightLights = nightLights;
        object->SetActive(true);
        return spawner;
    }
    // Live traffic vehicles anywhere (pooled, parked or on their way).
    static int LiveVehicles() { return int(FindObjectsOfType<TrafficVehicleAI>(true).size()); }

    Ref<TrafficManager> manager;
};

TEST_F(TrafficParkedTest, ASpawnerPutsAParkedVehicleOfItsKindAtItsPlace) {
    // A case either lists the names that may appear or gives the error text; error is null just
    // where allowed is filled.
    struct Case {
        Category category;
        VehicleType type;
        std::vector<std::string> allowed;  // empty: nothing spawns
        const char* error;
    };
    // Truck selects vehicles that are not trailers, which is why it yields the two cars in the
    // category Car.
    const Case cases[] = {
        {Category::Car, VehicleType::Truck, {"Sedan(Clone)", "Hatch(Clone)"}, nullptr},
        {Category::Car, VehicleType::Trailer, {"Trailer(Clone)"}, nullptr},
        {Category::Car, VehicleType::Random, {"Sedan(Clone)", "Hatch(Clone)", "Trailer(Clone)"}, nullptr},
        {Category::Bus,
         VehicleType::Trailer,
         {},
         "No traffic vehicle of the type Trailer in the category \"Bus\" for traffic vehicle spawning"},
        {Category::Boats,
         VehicleType::Random,
         {},
         "Category \"Boats\" not found for traffic vehicle spawning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed.empty() ? c.error : c.allowed.front());
        errors.clear();
        const Ref<StaticSpawnTrafficVehicle> spawner = Spawner(c.category, c.type);
        // Spawning takes several frames; the vehicle is not there right after the spawner is
        // activated.
        Frames(4);
        const Ref<GameObject> vehicle = spawner->vehicle();
        if (c.allowed.empty()) {
            EXPECT_FALSE(vehicle);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], std::string("[Traffic] ") + c.error);
            continue;
        }
        ASSERT_TRUE(vehicle);
        // The message after << is evaluated only if the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_NE(std::ranges::find(c.allowed, vehicle->name()), c.allowed.end()) << vehicle->name();
        EXPECT_EQ(vehicle->transform()->parent(), spawner->transform());
        EXPECT_EQ(vehicle->transform()->localPosition(), Vector3::zero);
        EXPECT_LT(Quaternion::Angle(vehicle->transform()->rotation(), spawner->transform()->rotation()),
                  0.01f);
        const Ref<TrafficVehicleAI> driver = vehicle->GetComponent<TrafficVehicleAI>();
        EXPECT_TRUE(driver->aiConfig.isStatic);
        EXPECT_FALSE(driver->splineController) << "its driving parts destroyed";
        EXPECT_FALSE(driver->vehicleBody);
        EXPECT_NE(std::ranges::find(manager->spawnedStaticTrafficVehicles, vehicle),
                  manager->spawnedStaticTrafficVehicles.end())
            << "registered when it became active";
        // The reference held by this test does not keep the vehicle alive; it reads false once the
        // object is destroyed, which is how the release is seen.
        Object::Destroy(spawner->gameObject());
        Frames(2);
        EXPECT_FALSE(vehicle) << "released with its spawner";
        EXPECT_TRUE(manager->spawnedStaticTrafficVehicles.empty());
    }
}

TEST_F(TrafficParkedTest, AParkedVehiclesLowBoxGrowsUpFromItsBottomToTheCrashHeight) {
    const Ref<StaticSpawnTrafficVehicle> spawner = Spawner(Category::Car, VehicleType::Truck);
    Frames(4);
    ASSERT_TRUE(spawner->vehicle());
    const Ref<TrafficVehicleAI> driver = spawner->vehicle()->GetComponent<TrafficVehicleAI>();
    EXPECT_EQ(driver->originalColliderSize, Vector3(2.0f, 1.5f, 4.0f)) << "the template's box, recorded";
    EXPECT_EQ(driver->originalColliderCenter, Vector3::zero);
    // The height grows from 1.5 to 3.5 and the centre rises by half the difference, (3.5 - 1.5) /
    // 2 = 1. The bottom is 1 - 1.75 = -0.75, the same as 0 - 0.75 before, while the top moves from
    // 0.75 to 2.75.
    EXPECT_EQ(driver->vehicleCollider->size(), Vector3(2.0f, 3.5f, 4.0f));
    EXPECT_EQ(driver->vehicleCollider->center(), Vector3(0.0f, 1.0f, 0.0f)) << "its bottom stays at -0.75";
}

TEST_F(TrafficParkedTest, ACrashedSpawnerShowsSmokeAndNightLightsFollowTheSpawner) {
    struct Case {
        bool crashed, nightLights;
    };
    // Each case sets one flag and clears the other, so swapped or ignored flags fail.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.crashed ? "crashed, dark" : "intact, lit");
        const Ref<StaticSpawnTrafficVehicle> spawner =
            Spawner(Category::Car, VehicleType::Truck, c.crashed, c.nightLights);
        Frames(4);
        ASSERT_TRUE(spawner->vehicle());
        const Ref<TrafficVehicleAI> driver = spawner->vehicle()->GetComponent<TrafficVehicleAI>();
        EXPECT_EQ(driver->crashEffect->gameObject()->activeSelf(), c.crashed);
        EXPECT_EQ(driver->aiLights.disallowNightLights, !c.nightLights);
    }
}

TEST_F(TrafficParkedTest, RefreshReplacesTheVehicleWithoutTwoEverStandingThere) {
    const Ref<StaticSpawnTrafficVehicle> spawner = Spawner(Category::Car, VehicleType::Truck);
    Frames(4);
    const Ref<GameObject> first = spawner->vehicle();
    ASSERT_TRUE(first);
    spawner->Refresh();
    // Checked after each frame, because a new vehicle placed before the old one is gone could
    // overlap it for a single frame and go unnoticed at the end.
    for (int f = 0; f < 6; ++f) {
        Frames(1);
        EXPECT_LE(spawner->transform()->childCount(), 1) << "frame " << f;
    }
    EXPECT_FALSE(first) << "the old vehicle was released";
    ASSERT_TRUE(spawner->vehicle());
    EXPECT_EQ(LiveVehicles(), 1);
}

TEST_F(TrafficParkedTest, ARefreshDuringASpawnReleasesTheOlderResult) {
    const Ref<StaticSpawnTrafficVehicle> spawner = Spawner(Category::Car, VehicleType::Truck);
    Frames(1);  // the first spawn is on its way
    // Two more requests arrive while the first is pending, and one vehicle may remain. A result
    // that comes back for an outdated request has to be released, or it would stay as an extra
    // live vehicle.
    spawner->Refresh();
    spawner->Refresh();
    Frames(6);
    EXPECT_TRUE(spawner->vehicle());
    EXPECT_EQ(LiveVehicles(), 1) << "one vehicle stands at the spawner, the others went";
}

TEST_F(TrafficParkedTest, ASpawnerDestroyedDuringItsSpawnReleasesTheResult) {
    const Ref<StaticSpawnTrafficVehicle> spawner = Spawner(Category::Car, VehicleType::Truck);
    Frames(1);
    // The spawn outlives the object that asked for it. Its result has no spawner left to stand
    // under and must be released when it arrives.
    Object::Destroy(spawner->gameObject());
    Frames(6);
    EXPECT_EQ(LiveVehicles(), 0);
}

TEST_F(TrafficParkedTest, AVehicleReleasedElsewhereDoesNotHoldUpTheRefresh) {
    const Ref<StaticSpawnTrafficVehicle> spawner = Spawner(Category::Car, VehicleType::Truck);
    Frames(4);
    const Ref<GameObject> first = spawner->vehicle();
    ASSERT_TRUE(first);
    // Released without the spawner's part, so the spawner still refers to a vehicle that the asset
    // system no longer tracks. Refresh must accept that answer as done; insisting on a successful
    // release would leave the place empty.
    ASSERT_EQ(AssetSystem::ReleaseInstance(first), ReleaseResult::Released);
    spawner->Refresh();  // its release now reads "not tracked"
    Frames(6);
    ASSERT_TRUE(spawner->vehicle());
    EXPECT_NE(spawner->vehicle(), first);
    EXPECT_EQ(LiveVehicles(), 1);
}

// A vehicle made static keeps or loses its driving parts; only kept parts come back.
TEST_F(TrafficParkedTest, MakeUnstaticRestoresOnlyPartsThatWereSwitchedOff) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "switched off");
        errors.clear();
        const Ref<GameObject> vehicle = AssetSystem::Instantiate("Traffic/Sedan");
        ASSERT_TRUE(vehicle);
        const Ref<TrafficVehicleAI> driver = vehicle->GetComponent<TrafficVehicleAI>();
        const Ref<GameObject> sensors = GameObject::Create("Sensors", vehicle->transform());
        driver->aiSensors.sensors = sensors;
        driver->aiSensors.crashSensor = vehicle->AddComponent<TrafficSensor>();
        // Kept separately to check that this very follower is enabled again, not a replacement.
        const Ref<Splines::SplineFollower> follower = driver->splineController;
        driver->MakeStatic(destroy, true);
        EXPECT_TRUE(driver->aiConfig.isStatic);
        // Clears isStatic in both cases, even when the parts are gone; their loss is reported as
        // an error and nothing is rebuilt.
        driver->MakeUnstatic();
        EXPECT_FALSE(driver->aiConfig.isStatic);
        // Gives destroyed objects a frame to go, after which references to them read false.
        Frames(1);
        if (destroy) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(
                errors[0],
                "[Traffic] This vehicle cannot be made unstatic, required components are destroyed! Use "
                "MakeStatic(false) to just disable the components instead");
            EXPECT_FALSE(driver->splineController);
            EXPECT_FALSE(driver->vehicleBody);
            EXPECT_FALSE(sensors);
            EXPECT_FALSE(driver->aiSensors.crashSensor);
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(follower->enabled());
            EXPECT_TRUE(sensors->activeSelf());
            EXPECT_TRUE(driver->aiSensors.crashSensor->enabled());
            // Restoring the parts does not hand the vehicle over to physics: its body is
            // kinematic.
            EXPECT_TRUE(driver->vehicleBody->isKinematic());
        }
        Object::Destroy(vehicle);
        Frames(1);
    }
}

TEST_F(TrafficParkedTest, AStaticVehiclesFollowerRunsExactlyWhileTheTrafficIsNotPaused) {
    const Ref<GameObject> vehicle = AssetSystem::Instantiate("Traffic/Sedan");
    const Ref<TrafficVehicleAI> driver = vehicle->GetComponent<TrafficVehicleAI>();
    driver->MakeStatic(false, false);
    // The switch-off by MakeStatic lasts until the next frame step, which sets the follower from
    // the pause state. That is why each change of the pause below is followed by one frame before
    // the check.
    EXPECT_FALSE(driver->splineController->enabled());
    Frames(1);
    EXPECT_TRUE(driver->splineController->enabled()) << "the frame step runs it again";
    manager->SetEnablePause(true);
    Frames(1);
    EXPECT_FALSE(driver->splineController->enabled());
    manager->SetEnablePause(false);
    Frames(1);
    EXPECT_TRUE(driver->splineController->enabled());
}

}  // namespace
}  // namespace Orvex::TrafficTesting
