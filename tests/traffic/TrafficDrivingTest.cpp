/*
 * Checks how one vehicle picks its speed, lane and next road, and when it goes back to the pool.
 * Vehicles are built inactive, put on a spline and then activated, after which a test either calls
 * one method directly or ticks the engine. Calling Acceleration directly gives exactly one step,
 * which is why the expected speeds can be worked out by hand. The follower's speed is in metres
 * per second and the limits are in kilometres per hour, so 20 on the follower is 72 against a
 * limit. Roads are straight, with control point 0 at the start and 2 at the end, and are joined by
 * those indexes.
 */
#include <cmath>
#include <map>

#include "TrafficFixture.h"
#include "engine/scene/Instantiate.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineFollower.h"

namespace Orvex::TrafficTesting {
namespace {

// A manager, a vehicle copied from a catalogue template (inactive, as the pool holds it) and
// straight roads joined by hand.
class TrafficDrivingTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        // Made after the base set-up, which resets the engine. A range with equal ends leaves the
        // random draw only one possible value.
        manager = MakeManager();
        // Fixed draws: the speed factor is the range's lower end.
        manager->vehicleConfig.randomDefaultSpeedRange = {1.0f, 1.0f};
    }
    Ref<TrafficVehicleAI> MakeVehicle(const char* category = "Car", const std::string& name = "Car") {
        json tree = Vehicle(Spec(name, category));
        // Switched off in the tree before instantiation, so a test can set fields and place the
        // vehicle before it first becomes active.
        tree["active"] = false;
        const Ref<GameObject> root = InstantiateTemplate(tree, "driving");
        return root ? root->GetComponent<TrafficVehicleAI>() : Ref<TrafficVehicleAI>();
    }
    // Puts the vehicle on the road's start and activates it, as the pool does; `seen` puts a
    // player's sensor around it.
    void Activate(const Ref<TrafficVehicleAI>& driver, const Ref<TrafficRoad>& road, bool seen = true) {
        // The spline and the position come before activation, so the vehicle is already on its
        // road when it wakes.
        driver->splineController->SetSpline(road->spline);
        driver->splineController->SetAbsolutePosition(0.0f);
        driver->gameObject()->SetActive(true);
        // Raised by hand because no pool activated this vehicle. The reset lowers the count again,
        // so without this line it would end at -1 instead of 0.
        ++manager->totalEnabledTrafficVehicles;
        // Writes the detection directly, with no sensor or collider involved. A vehicle that no
        // player detects is reset at its first step.
        if (seen) driver->aiState.detectedPlayers.insert(player);
    }
    // Relies on MakeRoad creating the points as the road's first children: 0 is the start, 1 the
    // middle, 2 the end.
    static Ref<Splines::SplineControlPoint> Point(const Ref<TrafficRoad>& road, int index) {
        return road->transform()->GetChild(index)->GetComponent<Splines::SplineControlPoint>();
    }
    // Joins the end of `from` with the starts of `to`.
    static void Join(const Ref<TrafficRoad>& from, const std::vector<Ref<TrafficRoad>>& to) {
        // A single connection holds the end of one road and the starts of all its continuations,
        // so they become alternatives at the same joint.
        const Ref<Splines::SplineConnection> joint =
            GameObject::Create("Join")->AddComponent<Splines::SplineConnection>();
        joint->AddControlPoint(Point(from, 2));
        for (const Ref<TrafficRoad>& road : to) joint->AddControlPoint(Point(road, 0));
    }
    Ref<TrafficManager> manager;
    Ref<GameObject> player = GameObject::Create("Player Truck");
};

TEST_F(TrafficDrivingTest, TargetSpeedComesFromTheCustomSpeedOrTheSmallerOfRoadAndVehicle) {
    struct Case {
        float custom, road, vehicle, expected;
    };
    // A custom speed of 0 means that none is set. The first row takes 30 although road and vehicle
    // allow more, giving 33 after the factor 1.1; the second takes the vehicle's 90, giving 99;
    // the third takes the road's 60, giving 66.
    for (const Case c : {Case{30, 80, 50, 30}, Case{0, 120, 90, 90}, Case{0, 60, 90, 60}}) {
        SCOPED_TRACE(testing::Message() << "custom " << c.custom << " road " << c.road);
        const Ref<TrafficVehicleAI> driver = MakeVehicle();
        const Ref<TrafficRoad> road = MakeRoad("Road", {0, 0, 0}, 200.0f);
        road->maxSpeed = c.road;
        driver->aiConfig.customSpeed = c.custom;
        driver->resetOriginalMaxSpeed = c.vehicle;
        driver->currentTrafficRoad = road;
        // Replaces the factor of 1 from SetUp, so that a target speed computed without the factor
        // would fail.
        manager->vehicleConfig.randomDefaultSpeedRange = {1.1f, 1.1f};
        driver->UpdateMaxSpeed();
        EXPECT_FLOAT_EQ(driver->aiState.targetSpeed, c.expected * 1.1f);
    }
}

TEST_F(TrafficDrivingTest, BendsLimitTheSpeedAndAVehicleAboveTheLimitIsSetToItAtOnce) {
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    const Ref<GameObject> sensor = GameObject::Create("Front Sensor", driver->transform());
    // The bend is read from this sensor's direction, so turning it stands in for a curved road.
    driver->aiSensors.frontSensor = sensor;
    driver->gameObject()->SetActive(true);
    driver->aiState.targetSpeed = 90.0f;
    driver->splineController->SetSpeed(20.0f);
    driver->Acceleration();
    EXPECT_FLOAT_EQ(driver->aiConfig.maxSpeed, 90.0f) << "straight ahead";
    // Below the limit: f = curve(72 / 90 + 0.1), held at its floor 0.1.
    EXPECT_NEAR(driver->splineController->speed(), 20.0f + 0.15f * 0.1f, 1e-4f);

    // The road itself stays straight; a 45 degree turn of the sensor alone brings the limit from
    // 90 down to 30.
    sensor->transform()->SetLocalRotation(Quaternion::Euler(0.0f, -45.0f, 0.0f));
    driver->Acceleration();
    EXPECT_NEAR(driver->aiConfig.maxSpeed, 30.0f, 1e-3f) << "45 degrees: a third";
    // 30 km/h is 8.33 m/s, reached from about 20 in a single step.
    EXPECT_NEAR(driver->splineController->speed(), 30.0f * 0.2777778f, 1e-4f) << "no gradual slowing";
}

TEST_F(TrafficDrivingTest, BrakingMayGoBelowZeroForOneStepThenStops) {
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    driver->gameObject()->SetActive(true);
    driver->aiState.targetSpeed = 50.0f;
    driver->aiState.braking = true;
    driver->aiConfig.decelerationSpeed = 2.0f;
    driver->splineController->SetSpeed(0.15f);
    driver->Acceleration();
    // f = curve(0.54 / 50 + 0.1) on the straight default curve.
    EXPECT_NEAR(driver->splineController->speed(), 0.15f - 2.0f * 0.1108f, 1e-3f);
    driver->Acceleration();
    EXPECT_EQ(driver->splineController->speed(), 0.0f);
}

TEST_F(TrafficDrivingTest, ALimitOfZeroStopsTheVehicleWithoutNotANumber) {
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    driver->gameObject()->SetActive(true);
    driver->aiState.targetSpeed = 0.0f;
    driver->splineController->SetSpeed(10.0f);
    // The speed's share of the limit would be a division by zero here. Twenty steps give a bad
    // value time to spread, and the check catches it because NaN never equals 0.
    for (int step = 0; step < 20; ++step) driver->Acceleration();
    EXPECT_EQ(driver->splineController->speed(), 0.0f);
}

TEST_F(TrafficDrivingTest, ABendCurveNotAboveZeroCountsAsOneWithOneError) {
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    driver->gameObject()->SetActive(true);
    // Both keys have the value 0 and flat tangents, so the curve gives 0 for any angle between 0
    // and 90.
    manager->vehicleConfig.roadCurveSlowDown =
        AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f, 0.0f}});
    driver->aiState.targetSpeed = 60.0f;
    driver->Acceleration();
    // The second call is there for the error count: a message logged at each step would appear
    // twice.
    driver->Acceleration();
    // With the curve's value taken as 1, the limit stays at the full target speed.
    EXPECT_FLOAT_EQ(driver->aiConfig.maxSpeed, 60.0f);
    EXPECT_TRUE(std::isfinite(driver->aiConfig.accelerationSpeed));
    EXPECT_EQ(Containing(errors, "slow-down"), 1);
}

// Roads after a connection: weights by density, the lane of a junction road, who may use a road.
class TrafficNextRoadTest : public TrafficDrivingTest {
protected:
    // Repeats the choice without moving the vehicle and counts the results by road name. A draw
    // that finds no road is counted under "none", so roads in one test need different names, and
    // none of them may use that one.
    std::map<std::string, int> Draws(const Ref<TrafficVehicleAI>& driver, int count) {
        std::map<std::string, int> chosen;
        for (int i = 0; i < count; ++i) {
            driver->GetNextRoad();
            ++chosen[driver->nextTrafficRoad ? driver->nextTrafficRoad->gameObject()->name() : "none"];
        }
        return chosen;
    }
};

TEST_F(TrafficNextRoadTest, DensityWeightsTheChoiceAndZeroIsNeverChosen) {
    const Ref<TrafficRoad> here = MakeRoad("Here", {0, 0, 0}, 100.0f);
    const Ref<TrafficRoad> full = MakeRoad("Full", {0, 0, 100}, 100.0f, 1.0f);
    const Ref<TrafficRoad> half = MakeRoad("Half", {0, 0, 100}, 100.0f, 0.5f);
    // The capital letter keeps this road's name apart from the "none" that Draws uses for no road
    // at all.
    const Ref<TrafficRoad> none = MakeRoad("None", {0, 0, 100}, 100.0f, 0.0f);
    Join(here, {full, half, none});
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    driver->aiState.currentSpline = here->spline;
    driver->currentTrafficRoad = here;
    // Densities of 1 and 0.5 should share 3000 draws as about 2000 and 1000. The fixture seeds
    // Random before each test, and the tolerance of 0.25 leaves room for the spread.
    const auto chosen = Draws(driver, 3000);
    EXPECT_FALSE(chosen.contains("None"));
    EXPECT_NEAR(double(chosen.at("Full")) / chosen.at("Half"), 2.0, 0.25) << "10 : 5 insertions";
}

TEST_F(TrafficNextRoadTest, SkipsRoadsThisVehicleMayNotTake) {
    struct Case {
        const char* name;
        const char* category;
        float lane;
        const char* expected;
    };
    // Each row leaves at most one road open. The car in lane 2 gets only the junction, since the
    // others are reserved for buses or police; in lane 3 it loses that too. The bus is barred from
    // the junction and may use the special road. The police car is barred from all three, even
    // from the road reserved for police, so a prohibition outweighs a reservation.
    const Case cases[] = {
        {"junction road from lane 2 for a vehicle in lane 2", "Car", 2.0f, "Junction"},
        {"junction road from lane 2 for a vehicle in lane 3", "Car", 3.0f, "none"},
        {"special road for its category", "Bus", 3.0f, "Special"},
        {"prohibited road, even for an emergency vehicle", "Police", 3.0f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<TrafficRoad> here = MakeRoad("Here", {0, 0, 0}, 100.0f);
        const Ref<TrafficRoad> junction = MakeRoad("Junction", {0, 0, 100}, 20.0f);
        junction->isConnection = true;
        junction->from = 2;
        const Ref<TrafficRoad> special = MakeRoad("Special", {0, 0, 100}, 100.0f);
        special->specialVehicleCategories = {Category::Bus};
        const Ref<TrafficRoad> closed = MakeRoad("Closed", {0, 0, 100}, 100.0f);
        closed->prohibitedVehicleCategories = {Category::Police};
        special->prohibitedVehicleCategories = {Category::Police};
        junction->prohibitedVehicleCategories = {Category::Police, Category::Bus};
        closed->specialVehicleCategories = {Category::Police};
        // The current road is joined to itself as well, and no row expects it: a vehicle must not
        // choose the road it is on.
        Join(here, {junction, special, closed, here});
        const Ref<TrafficVehicleAI> driver = MakeVehicle(c.category);
        driver->aiState.currentSpline = here->spline;
        driver->currentTrafficRoad = here;
        driver->aiState.targetOffset = c.lane;
        const auto chosen = Draws(driver, 50);
        // All 50 draws must agree, so a forbidden road that turns up even once adds a second entry
        // and fails.
        ASSERT_EQ(chosen.size(), 1u) << chosen.begin()->first;
        EXPECT_EQ(chosen.begin()->first, c.expected);
    }
}

TEST_F(TrafficDrivingTest, RightLaneCategoriesStartInTheLastLane) {
    const Ref<TrafficRoad> road = MakeRoad("Road", {0, 0, 0}, 300.0f);
    road->laneOffsets = {-4, 0, 4};
    // Ten vehicles rule out luck: a free choice among three lanes would give the last one ten
    // times in a row about once in 59000 runs.
    for (int i = 0; i < 10; ++i) {
        const Ref<TrafficVehicleAI> truck = MakeVehicle("SemiTruck", "Semi" + std::to_string(i));
        Activate(truck, road);
        truck->GetCurrentRoadAndInitialize();
        EXPECT_EQ(truck->aiState.targetOffset, 4.0f);
        EXPECT_EQ(truck->aiState.currentOffset, 4.0f);
        // The lane offset moves the container sideways, while the root stays on the spline.
        EXPECT_FLOAT_EQ(truck->vehicleContainer->localPosition().x, 4.0f);
    }
}

TEST_F(TrafficDrivingTest, AVehicleOutsideEveryPlayersSensorIsResetAtItsFirstStep) {
    const Ref<TrafficRoad> road = MakeRoad("Road", {0, 0, 0}, 300.0f);
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    Activate(driver, road, false);
    // Three frames last 0.05 s, enough for at least two physics steps of 0.02 s.
    Frames(3);
    EXPECT_FALSE(driver->gameObject()->activeSelf());
    EXPECT_EQ(manager->disabledTrafficVehicles, std::vector<Ref<GameObject>>{driver->gameObject()});
    EXPECT_EQ(manager->totalEnabledTrafficVehicles, 0);
}

// The step timer runs while the vehicle is pooled; a vehicle activated in a frame without a
// physics step must still wait for one, in which the sensors would see it.
TEST_F(TrafficDrivingTest, NoDrivingStepBeforeAPhysicsStepSinceActivation) {
    const Ref<TrafficRoad> road = MakeRoad("Road", {0, 0, 0}, 300.0f);
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    // Stands for the time gathered in the pool, so a driving step is already due when the vehicle
    // is activated.
    driver->updateTime = 1.0f;
    Activate(driver, road, false);
    // A frame too short for a physics step (the fixed step is 0.02 s).
    Engine::Tick(0.001f);
    EXPECT_TRUE(driver->gameObject()->activeSelf()) << "stepped before any sensor saw it";
    // From here on the vehicle counts as seen, so the step that follows must read its road instead
    // of resetting it.
    driver->aiState.detectedPlayers.insert(player);
    Frames(3);
    EXPECT_TRUE(driver->gameObject()->activeSelf());
    EXPECT_EQ(driver->currentTrafficRoad, road);
}

TEST_F(TrafficDrivingTest, DrivesOntoTheNextRoadAndIsResetWhereTheRoadsEnd) {
    const Ref<TrafficRoad> first = MakeRoad("First", {0, 0, 0}, 40.0f);
    const Ref<TrafficRoad> second = MakeRoad("Second", {0, 0, 40}, 40.0f);
    Join(first, {second});
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    Activate(driver, first);
    Frames(2);
    EXPECT_EQ(driver->nextTrafficRoad, second);
    bool reachedSecond = false;
    // At most 1800 frames, or 30 simulated seconds, for 80 m of road; the loop ends early once the
    // vehicle is reset.
    for (int frame = 0; frame < 60 * 30 && driver->gameObject()->activeSelf(); ++frame) {
        Frames(1);
        // Remembered in a flag because the reset clears the current road before the checks run.
        reachedSecond = reachedSecond || driver->currentTrafficRoad == second;
    }
    EXPECT_TRUE(reachedSecond);
    EXPECT_EQ(second->GetComponent<TrafficRoad>(), second);
    EXPECT_FALSE(driver->gameObject()->activeSelf()) << "no road after the second";
    EXPECT_EQ(driver->currentTrafficRoad, nullptr) << "state cleared by the reset";
}

TEST_F(TrafficDrivingTest, AFollowerStandingStillForASecondIsAtItsEnd) {
    const Ref<TrafficRoad> road = MakeRoad("Road", {0, 0, 0}, 300.0f);
    const Ref<TrafficVehicleAI> driver = MakeVehicle();
    Activate(driver, road);
    Frames(2);
    ASSERT_TRUE(driver->gameObject()->activeSelf());
    // The follower no longer moves, its speed stays positive.
    driver->splineController->Pause();
    // Called once by hand after the pause; the frames that follow supply the time.
    driver->CheckEndReached();
    // 50 frames are 0.83 s and the 20 below bring it to 1.17 s, so the one-second mark falls
    // clearly between the two checks.
    for (int frame = 0; frame < 50; ++frame) Engine::Tick(1.0f / 60.0f);
    EXPECT_TRUE(driver->gameObject()->activeSelf()) << "not yet a second";
    for (int frame = 0; frame < 20; ++frame) Engine::Tick(1.0f / 60.0f);
    EXPECT_FALSE(driver->gameObject()->activeSelf()) << "no next road: reset";
}

}  // namespace
}  // namespace Orvex::TrafficTesting
