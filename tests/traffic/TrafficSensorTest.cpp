/*
 * Tests what a vehicle's or player's sensors record and how a vehicle brakes, gives way and
 * changes lanes as a result. No physics step runs: the tests pass colliders straight to
 * OnTriggerEnter and OnTriggerExit, then read the state the sensors leave on the vehicle or the
 * player marker. The lane tests reuse that set-up, put a car on a three-lane road and call
 * SwitchLanes by hand, one call for each sideways step. Since the handlers depend on earlier
 * entries, the order of enter and exit calls is part of what is tested.
 */
#include <optional>
#include <unordered_map>

#include "TrafficFixture.h"
#include "engine/scene/Instantiate.h"
#include "engine/spline/SplineFollower.h"

namespace Orvex::TrafficTesting {
namespace {

using Role = TrafficEnums::SensorTypes;

// A vehicle copied from a catalogue template with a front sensor (its trigger child tagged as an
// obstruction) and side sensors; a player truck; handlers called as a physics step calls them.
class TrafficSensorTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        manager = MakeManager();
        truck = MakePlayer({0, 0, 0});
        truck->gameObject()->SetTag("Player");
        truckBox = truck->gameObject()->AddComponent<Physics::BoxCollider>();
    }
    Ref<TrafficVehicleAI> MakeVehicle(const std::string& name) {
        const Ref<GameObject> root = InstantiateTemplate(Vehicle(Spec(name)), "sensors");
        const Ref<TrafficVehicleAI> driver = root->GetComponent<TrafficVehicleAI>();
        const Ref<GameObject> front = GameObject::Create("Front Sensor", root->transform());
        const Ref<GameObject> trigger = GameObject::Create("Trigger", front->transform());
        trigger->SetTag("Traffic Obstruction");
        trigger->AddComponent<Physics::BoxCollider>()->SetIsTrigger(true);
        // The sensor component sits on the trigger child, while aiSensors.frontSensor names the
        // parent. UpdateSensors scales the parent, and the trigger box stretches with it as its
        // child.
        Ref<TrafficSensor> sensor = VehicleSensor(trigger, driver, Role::FrontSensor);
        driver->aiSensors.frontSensor = front;
        fronts[driver] = sensor;
        // A front sensor ignores vehicles ahead while its own driver is not initialized, so
        // without this flag the braking and overtaking tests would see no reaction.
        driver->initialized = true;
        return driver;
    }
    static Ref<TrafficSensor> VehicleSensor(const Ref<GameObject>& object,
                                            const Ref<TrafficVehicleAI>& driver, Role role) {
        // Set up once its fields are in place, as a template's copy is.
        object->SetActive(false);
        const Ref<TrafficSensor> sensor = object->AddComponent<TrafficSensor>();
        sensor->trafficVehicleAI = driver;
        sensor->sensorType = role;
        object->SetActive(true);
        return sensor;
    }
    static Ref<Physics::Collider> BodyOf(const Ref<TrafficVehicleAI>& driver) {
        return driver->vehicleCollider;
    }

    Ref<TrafficManager> manager;
    Ref<PlayerInTraffic> truck;
    Ref<Physics::BoxCollider> truckBox;
    // Finds the sensor component by driver, because aiSensors.frontSensor gives only the object
    // above it.
    std::unordered_map<Ref<TrafficVehicleAI>, Ref<TrafficSensor>> fronts;
};

TEST_F(TrafficSensorTest, PlayerSensorsMarkTheVehiclesTheyHold) {
    const Ref<TrafficVehicleAI> car = MakeVehicle("Car");
    const Ref<TrafficSensor> near = truck->trafficSensor;
    ASSERT_TRUE(near);
    // With its centre 300 ahead and a radius of 600, the sphere reaches from 300 behind the truck
    // to 900 in front of it.
    EXPECT_FLOAT_EQ(near->transform()->localPosition().z, 300.0f);
    EXPECT_FLOAT_EQ(near->GetComponent<Physics::SphereCollider>()->radius(), 600.0f);

    // What is held is remembered on the car, not only in the sensor, so the exit has to remove the
    // same player object that the entry added.
    near->OnTriggerEnter(BodyOf(car));
    EXPECT_TRUE(car->aiState.detectedPlayers.contains(truck->gameObject()));
    near->OnTriggerExit(BodyOf(car));
    EXPECT_TRUE(car->aiState.detectedPlayers.empty());

    // The object's name is the only place where the test gives the level, and lodNumber must come
    // out of it as 1.
    const Ref<TrafficSensor> level = AddSensor(truck, "LOD 1", Role::LodSensor);
    EXPECT_EQ(level->lodNumber, 1);
    EXPECT_FLOAT_EQ(level->GetComponent<Physics::SphereCollider>()->radius(), 300.0f);
    level->OnTriggerEnter(BodyOf(car));
    EXPECT_EQ(car->lowestLOD, 1);
    level->OnTriggerExit(BodyOf(car));
    EXPECT_EQ(car->lowestLOD, 2) << "held by no level: the last";

    // Two players' traffic sensors: each marker knows the other.
    const Ref<PlayerInTraffic> other = MakePlayer({0, 0, 50});
    other->gameObject()->SetTag("Other Player");
    const Ref<Physics::BoxCollider> otherBox = other->gameObject()->AddComponent<Physics::BoxCollider>();
    // Only the truck's sensor is called, yet both markers must change: one entry adds each to the
    // other's set, and one exit clears both.
    near->OnTriggerEnter(otherBox);
    EXPECT_TRUE(truck->detectedPlayers.contains(other));
    EXPECT_TRUE(other->detectedPlayers.contains(truck));
    near->OnTriggerExit(otherBox);
    EXPECT_TRUE(truck->detectedPlayers.empty());
    EXPECT_TRUE(other->detectedPlayers.empty());
}

TEST_F(TrafficSensorTest, ALevelSensorWithoutAUsableLevelStaysIdleWithOneError) {
    const Ref<TrafficVehicleAI> car = MakeVehicle("Car");
    // The first name carries no number and the second a number past the last level, which is 2.
    for (const char* name : {"Level Sensor", "LOD 3"}) {
        SCOPED_TRACE(name);
        // The error list outlives a pass of the loop, so it is cleared to count one name's errors
        // alone. The count is taken before the entry below, which shows that the error comes from
        // adding the sensor.
        errors.clear();
        const Ref<TrafficSensor> level = AddSensor(truck, name, Role::LodSensor);
        EXPECT_EQ(errors.size(), 1u);
        level->OnTriggerEnter(BodyOf(car));
        for (const auto& lod : car->lodData) EXPECT_TRUE(lod.detectedPlayers.empty());
    }
    EXPECT_TRUE(truck->lodSensors.empty());
}

TEST_F(TrafficSensorTest, TheFrontSensorBrakesForWhatItHoldsAndReleasesOnce) {
    const Ref<TrafficVehicleAI> car = MakeVehicle("Car");
    // Records the raised events in order. The truck's entry and the stop box's entry each add
    // true, the truck's exit adds nothing because the stop box is still held, and the stop box's
    // first exit adds false.
    std::vector<bool> brakes;
    car->aiEvents.onBrakeChanged.Create().AddListener(
        [&](Ref<TrafficVehicleAI>, bool braking) { brakes.push_back(braking); });
    const Ref<TrafficSensor> front = fronts[car];
    const Ref<GameObject> stopBox = GameObject::Create("Stop Box");
    stopBox->SetTag("Traffic Obstruction");
    const Ref<Physics::BoxCollider> stop = stopBox->AddComponent<Physics::BoxCollider>();

    front->OnTriggerEnter(truckBox);
    EXPECT_TRUE(car->aiState.braking);
    EXPECT_EQ(car->alertPlayerDetected, truck);
    front->OnTriggerEnter(stop);
    // The player alert and the braking end separately: the alert goes with the truck, the braking
    // lasts until nothing is held.
    front->OnTriggerExit(truckBox);
    EXPECT_TRUE(car->aiState.braking) << "the stop box is still held";
    EXPECT_EQ(car->alertPlayerDetected, nullptr);
    front->OnTriggerExit(stop);
    front->OnTriggerExit(stop);
    EXPECT_FALSE(car->aiState.braking);
    EXPECT_EQ(brakes, (std::vector<bool>{true, true, false})) << "a second exit raises nothing";
}

TEST_F(TrafficSensorTest, AVehicleAheadIsAnObstructionOnlyOnceInitialized) {
    const Ref<TrafficVehicleAI> car = MakeVehicle("Car");
    const Ref<TrafficVehicleAI> ahead = MakeVehicle("Ahead");
    car->initialized = false;
    fronts[car]->OnTriggerEnter(BodyOf(ahead));
    EXPECT_FALSE(car->aiState.braking);
    car->initialized = true;
    fronts[car]->OnTriggerEnter(BodyOf(car));
    EXPECT_FALSE(car->aiState.braking) << "its own body";
    // The same body was refused while the car was uninitialized. A fresh entry is needed to record
    // it, since setting the flag alone does not bring the earlier one back.
    fronts[car]->OnTriggerEnter(BodyOf(ahead));
    EXPECT_TRUE(car->aiState.detectedObstructions.contains(ahead->gameObject()));
    // Deactivated inside the sensor: the engine raises the exit at once.
    fronts[car]->OnTriggerExit(BodyOf(ahead));
    EXPECT_FALSE(car->aiState.braking);
}

// Two front sensors meeting: a turning vehicle gives way to one on a straight road of equal or
// higher priority, and of two comparable vehicles the one that sees the other ahead gives way.
TEST_F(TrafficSensorTest, FrontSensorsMeetingDecideWhoGivesWay) {
    struct Case {
        const char* name;
        TrafficEnums::Direction mine, theirs;
        TrafficEnums::RightOfWay myPriority, theirPriority;
        float theirZ;  // where the other's sensor stands on this vehicle's forward axis
        bool gives;
    };
    using D = TrafficEnums::Direction;
    using P = TrafficEnums::RightOfWay;
    // In the first two rows the other sensor stands behind, at z -10, so only the directions can
    // make this vehicle give way. In the third the directions are equal and the position, 10
    // ahead, decides.
    const Case cases[] = {
        {"Left against Straight", D::Left, D::Straight, P::Default, P::Default, -10.0f, true},
        {"Straight against Left, other behind", D::Straight, D::Left, P::Default, P::Default, -10.0f, false},
        {"both straight, other ahead", D::Straight, D::Straight, P::Default, P::Default, 10.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<TrafficVehicleAI> car = MakeVehicle(std::string("Car") + c.name);
        const Ref<TrafficVehicleAI> other = MakeVehicle(std::string("Other") + c.name);
        car->currentTrafficRoad = MakeRoad("Mine", {0, 0, 0}, 50.0f);
        car->currentTrafficRoad->direction = c.mine;
        car->currentTrafficRoad->rightOfWay = c.myPriority;
        // Both roads have the same place and length, so nothing but direction and priority tells
        // them apart.
        other->currentTrafficRoad = MakeRoad("Theirs", {0, 0, 0}, 50.0f);
        other->currentTrafficRoad->direction = c.theirs;
        other->currentTrafficRoad->rightOfWay = c.theirPriority;
        // Moving the vehicle carries its front sensor along, because the sensor hangs below the
        // vehicle's root.
        other->transform()->SetPosition({0, 0, c.theirZ});
        // The collider passed is the other vehicle's trigger box, not its body, which is what
        // makes this a meeting of two front sensors. Only this side's handler is called, so only
        // this vehicle's decision is checked.
        fronts[car]->OnTriggerEnter(fronts[other]->GetComponent<Physics::BoxCollider>());
        EXPECT_EQ(car->aiState.braking, c.gives);
    }
}

TEST_F(TrafficSensorTest, SideSensorsHoldNeighboursButNotTheirOwnVehicle) {
    const Ref<TrafficVehicleAI> car = MakeVehicle("Car");
    const Ref<TrafficVehicleAI> next = MakeVehicle("Next");
    const Ref<GameObject> rightObject = GameObject::Create("Right Side Sensor", car->transform());
    const Ref<TrafficSensor> right = VehicleSensor(rightObject, car, Role::SideSensor);
    // The test never sets the side. The object's name is the only thing here that tells it, and
    // the sensor must have worked it out by the time it is active.
    EXPECT_TRUE(right->rightSideSensor);
    right->OnTriggerEnter(BodyOf(car));
    right->OnTriggerEnter(BodyOf(next));
    right->OnTriggerEnter(truckBox);
    // Three bodies entered, but the car's own is left out, so the neighbour and the truck remain.
    EXPECT_EQ(car->aiState.detectedVehiclesRightSide.size(), 2u);
    EXPECT_TRUE(car->aiState.detectedVehiclesLeftSide.empty());
    right->OnTriggerExit(BodyOf(next));
    EXPECT_EQ(car->aiState.detectedVehiclesRightSide,
              (std::unordered_set<Ref<GameObject>>{truck->gameObject()}));
}

TEST_F(TrafficSensorTest, SideLanesAreTheNearestOnEitherSide) {
    const Ref<TrafficVehicleAI> car = MakeVehicle("Car");
    car->currentTrafficRoad = MakeRoad("Road", {0, 0, 0}, 50.0f);
    // The offsets are out of order on purpose for this check: from lane 0 a plain search for a
    // smaller offset could stop at the wrong one, while -4 and not -8 is the nearest.
    car->currentTrafficRoad->laneOffsets = {4, -4, 0, -8};
    struct Case {
        float offset;
        std::optional<float> left, right;
    };
    // Smaller offsets are to the left and go to overtakeOffset, larger ones to the right and go to
    // returnOffset. From 0 the neighbours are -4 and 4; from -8 nothing lies further left and from
    // 4 nothing further right, so that side must be empty rather than keep the value of the pass
    // before.
    for (const Case c : {Case{0, -4.0f, 4.0f}, Case{-8, std::nullopt, -4.0f}, Case{4, 0.0f, std::nullopt}}) {
        car->aiState.currentOffset = c.offset;
        car->GetSideLanes();
        EXPECT_EQ(car->overtakeOffset, c.left) << c.offset;
        EXPECT_EQ(car->returnOffset, c.right) << c.offset;
    }
    // GetSideLanes reorders the road's own list, not a copy, so an index into laneOffsets does not
    // keep its meaning across the call.
    EXPECT_EQ(car->currentTrafficRoad->laneOffsets, (std::vector<int>{-8, -4, 0, 4})) << "sorted in place";
}

TEST_F(TrafficSensorTest, TheFrontSensorStretchesWithSpeedAndStaysFiniteAtATargetOfZero) {
    const Ref<TrafficVehicleAI> car = MakeVehicle("Car");
    car->gameObject()->SetActive(true);
    car->originalFrontSensorScale = {1, 1, 2};
    const Ref<Transform> sensor = car->aiSensors.frontSensor->transform();
    car->splineController->SetSpeed(10.0f);
    car->aiState.targetSpeed = 72.0f;
    car->UpdateSensors();
    // A speed of 10 m/s is 36 km/h, half the target of 72. Ten times that half is 5, the fixed 0.5
    // makes it 5.5, and the original length of 2 gives a z scale of 11.
    EXPECT_NEAR(sensor->localScale().z, 2.0f * (0.5f + 10.0f * 36.0f / 72.0f), 1e-3f);
    // The target speed is the divisor in the stretch, so zero needs its own path: only the fixed
    // 0.5 is left, and 2 * 0.5 gives 1.
    car->aiState.targetSpeed = 0.0f;
    car->UpdateSensors();
    EXPECT_FLOAT_EQ(sensor->localScale().z, 1.0f) << "base length, no infinity";
    // A lane change whose offsets are equal counts as finished: the full length.
    car->aiState.targetSpeed = 72.0f;
    car->aiState.overtaking = true;
    // With all three offsets equal there is no distance to measure progress against, the other
    // place where a division by zero could arise.
    car->aiState.previousOffset = car->aiState.currentOffset = car->aiState.targetOffset = -4.0f;
    car->UpdateSensors();
    EXPECT_NEAR(sensor->localScale().z, 2.0f * (0.5f + 5.0f), 1e-3f);
    // Going from 0 to -4 and now at -1, the change is a quarter done. Before the halfway point the
    // sensor keeps its base length whatever the speed.
    car->aiState.previousOffset = 0.0f;
    car->aiState.currentOffset = -1.0f;
    car->UpdateSensors();
    EXPECT_FLOAT_EQ(sensor->localScale().z, 1.0f) << "first half of a lane change";
}

}  // namespace
}  // namespace Orvex::TrafficTesting

namespace Orvex::TrafficTesting {
namespace {

// A car initialized in the middle lane of a three-lane road, driving at `kmh`.
class TrafficLaneTest : public TrafficSensorTest {
protected:
    Ref<TrafficVehicleAI> Driving(const std::string& name, float kmh, float lane = 0.0f) {
        const Ref<TrafficVehicleAI> car = MakeVehicle(name);
        car->currentTrafficRoad = road;
        // Equal current and target offsets mean that no lane change is under way when a test
        // begins.
        car->aiState.currentOffset = car->aiState.targetOffset = lane;
        car->aiConfig.maxSpeed = 100.0f;
        car->splineController->SetSpline(road->spline);
        // The controller takes metres per second, while the tests and the AI's speed limits are in
        // km/h.
        car->splineController->SetSpeed(kmh / 3.6f);
        // Comes after the road and the current offset are set, because the side lanes are worked
        // out from both. A car in lane 0 gets -4 to overtake and 4 to return; one in lane -4 has
        // no lane to overtake into and 0 to return to.
        car->GetSideLanes();
        return car;
    }
    void SetUp() override {
        TrafficSensorTest::SetUp();
        road = MakeRoad("Road", {0, 0, 0}, 500.0f);
        road->laneOffsets = {-4, 0, 4};
    }
    Ref<TrafficRoad> road;
};

TEST_F(TrafficLaneTest, EachSidewaysStepCoversAShareOfWhatRemainsBySpeed) {
    struct Case {
        float kmh, share;
    };
    // The full distance of 4 remains at the first step, so the car should move 0.24 when standing,
    // 0.12 at 15 km/h and 0.08 at 100 km/h.
    for (const Case c : {Case{0, 0.06f}, Case{15, 0.03f}, Case{100, 0.02f}}) {
        SCOPED_TRACE(c.kmh);
        const Ref<TrafficVehicleAI> car = Driving("Car" + std::to_string(int(c.kmh)), c.kmh);
        car->returnTimer = -100.0f;  // no return in the way
        car->aiState.returnDelay = 1000.0f;
        car->ForceOvertakeLane();
        ASSERT_TRUE(car->aiState.overtaking);
        car->SwitchLanes();
        EXPECT_NEAR(car->aiState.currentOffset, -4.0f * c.share, 1e-3f);
        // The sideways shift is a local x on vehicleContainer, kept apart from the vehicle's
        // position along the road.
        EXPECT_FLOAT_EQ(car->vehicleContainer->localPosition().x, car->aiState.currentOffset);
    }
}

TEST_F(TrafficLaneTest, AChangeEndsWithinFiveCentimetresAndIsCutShortWhereOvertakingIsForbidden) {
    const Ref<TrafficVehicleAI> car = Driving("Car", 50.0f);
    car->aiState.returnDelay = 1000.0f;
    car->ForceOvertakeLane();
    EXPECT_FLOAT_EQ(car->maxSpeedModifier, 1.2f);
    int steps = 0;
    // The limit on steps turns a change that never finishes into a failed check instead of an
    // endless loop.
    while (car->aiState.overtaking && steps < 1000) {
        car->SwitchLanes();
        ++steps;
    }
    // Steps that cover a share of what remains would only creep towards -4. The comparison can be
    // exact because the change sets the target itself once it is near enough.
    EXPECT_EQ(car->aiState.currentOffset, -4.0f);
    EXPECT_EQ(car->maxSpeedModifier, 1.0f);
    EXPECT_EQ(car->vehicleContainer->localRotation(), Quaternion::identity);
    // In the middle lane the return offset was 4; from lane -4 the nearest lane on the right is 0,
    // so a value left from before the change would show.
    EXPECT_EQ(car->returnOffset, 0.0f) << "side lanes recomputed";

    const Ref<TrafficVehicleAI> other = Driving("Other", 50.0f);
    other->ForceOvertakeLane();
    // Even at the 0.03 share of 15 km/h, ten steps would bring the car only to about -1.05, short
    // of halfway at -2, so lane 0 is still the nearest when overtaking is forbidden.
    for (int i = 0; i < 10; ++i) other->SwitchLanes();
    road->allowOvertake = false;
    other->SwitchLanes();
    EXPECT_FALSE(other->aiState.overtaking);
    EXPECT_EQ(other->aiState.targetOffset, 0.0f) << "snapped to the nearest lane";
}

TEST_F(TrafficLaneTest, AJunctionRoadDriftsIntoItsLaneAfterThirtyPercent) {
    road->isConnection = true;
    // The lane offset in which a car has to leave this junction road; it becomes the target once
    // the car is past 0.3 of the length.
    road->to = 4;
    const Ref<TrafficVehicleAI> car = Driving("Car", 50.0f);
    car->splineController->SetRelativePosition(0.2f);
    car->SwitchLanes();
    EXPECT_EQ(car->aiState.targetOffset, 0.0f);
    car->splineController->SetRelativePosition(0.31f);
    car->SwitchLanes();
    EXPECT_EQ(car->aiState.targetOffset, 4.0f);
    EXPECT_GT(car->aiState.currentOffset, 0.0f);
    // The car moves to the right, yet this is not a return after overtaking, and the flag for one
    // must stay off.
    EXPECT_FALSE(car->aiState.returning);
}

TEST_F(TrafficLaneTest, OvertakesASlowerVehicleAheadInItsLaneOnly) {
    struct Case {
        const char* name;
        float aheadKmh;
        bool busyLeft;
        bool overtakes;
    };
    // The speed ahead is weighed against the limit of 100, not against the car's own 80: a vehicle
    // at 89 is faster than the car and is still overtaken, one at 91 is not.
    const Case cases[] = {
        {"89 km/h against a limit of 100", 89.0f, false, true},
        {"91 km/h", 91.0f, false, false},
        {"a busy left side", 50.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<TrafficVehicleAI> car = Driving(std::string("Car") + c.name, 80.0f);
        const Ref<TrafficVehicleAI> ahead = Driving(std::string("Ahead") + c.name, c.aheadKmh);
        // Putting an object into the left side's set is enough to block the change; no side sensor
        // is needed.
        if (c.busyLeft) car->aiState.detectedVehiclesLeftSide.insert(truck->gameObject());
        fronts[car]->OnTriggerEnter(BodyOf(ahead));
        // Braking starts in all three rows, so overtaking comes on top of it and does not replace
        // it.
        EXPECT_TRUE(car->aiState.braking);
        EXPECT_EQ(car->aiState.overtaking, c.overtakes);
    }
}

TEST_F(TrafficLaneTest, AnEmergencyVehicleBehindHurriesOrMovesTheVehicleAhead) {
    for (const bool busyRight : {false, true}) {
        SCOPED_TRACE(busyRight ? "right side busy" : "right side free");
        const Ref<TrafficVehicleAI> police = Driving("Police" + std::to_string(busyRight), 80.0f, -4.0f);
        police->aiState.emergencyVehicle = true;
        const Ref<TrafficVehicleAI> ahead = Driving("Ahead" + std::to_string(busyRight), 60.0f, -4.0f);
        ahead->aiState.targetSpeed = 0.0f;
        if (busyRight) ahead->aiState.detectedVehiclesRightSide.insert(truck->gameObject());
        fronts[police]->OnTriggerEnter(BodyOf(ahead));
        // Both cars are in lane -4, so the vehicle ahead can only clear the way to the right. If
        // that side is free it moves over and keeps its modifiers at 1; if not, it stays in lane
        // and is sped up instead.
        EXPECT_EQ(ahead->aiState.returning, !busyRight);
        EXPECT_FLOAT_EQ(ahead->maxSpeedModifier, busyRight ? 1.44f : 1.0f);
        EXPECT_FLOAT_EQ(ahead->accelerationModifier, busyRight ? 5.0f : 1.0f);
        // Hurried once: a second call keeps the modifier (it is above 1.2 now).
        fronts[police]->OnTriggerEnter(BodyOf(ahead));
        // With the right side free, the repeated entry finds the vehicle already moving over and
        // must not hurry it as well.
        EXPECT_FLOAT_EQ(ahead->maxSpeedModifier, busyRight ? 1.44f : 1.0f);
    }
}

TEST_F(TrafficLaneTest, AWarningClearsTheReturnDelayUnlessAnEmergencyVehicleIsOnlyNudged) {
    struct Case {
        bool emergency, flashOrHorn;
        float delay;
    };
    // The emergency flag and the delay belong to the same car, the one that is called. An ordinary
    // car drops its delay of 5 at a mere nudge, an emergency vehicle only when the flash or horn
    // is used.
    for (const Case c : {Case{false, false, 0}, Case{true, false, 5}, Case{true, true, 0}}) {
        const Ref<TrafficVehicleAI> car =
            Driving("Car" + std::to_string(c.emergency) + std::to_string(c.flashOrHorn), 50);
        car->aiState.emergencyVehicle = c.emergency;
        car->aiState.returnDelay = 5.0f;
        car->WarnTrafficVehicleInFront(c.flashOrHorn);
        EXPECT_EQ(car->aiState.returnDelay, c.delay) << c.emergency << c.flashOrHorn;
    }
}

}  // namespace
}  // namespace Orvex::TrafficTesting
