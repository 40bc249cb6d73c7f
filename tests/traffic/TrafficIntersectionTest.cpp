/*
 * Checks how a junction admits, holds and releases traffic vehicles by moving kinematic boxes into
 * and out of its trigger and then reading its queues. Entry puts a vehicle in the junction's
 * lists, makes it brake and adds the junction to its detected obstructions; a check about once a
 * second lifts both from one vehicle, and the exit takes it out of the lists. The tests run frames
 * rather than call the check, so a manager, a junction with its roads and a car outside must exist
 * before a car is moved in. Tests that loop over seeds or over ways of vanishing reset the engine
 * and rebuild these in each round.
 */
#include <algorithm>

#include "TrafficFixture.h"
#include "engine/physics/Rigidbody.h"
#include "traffic/TrafficIntersection.h"
#include "traffic/TrafficVehicleAIReferencer.h"

namespace Orvex::TrafficTesting {
namespace {

using RightOfWay = TrafficEnums::RightOfWay;

// Lets a test deliver an exit the engine already delivered.
class JunctionProbe : public TrafficIntersection {
public:
    void Exit(Ref<Physics::Collider> other) { OnTriggerExit(other); }
};

// A junction: a 20 m trigger box at the origin with its allowed roads, and traffic vehicles (a
// kinematic box tagged as traffic, its driver and a referencer) driven in and out by their pose.
class TrafficIntersectionTest : public TrafficTest {
protected:
    // The manager comes before any junction, since a junction puts itself on the manager's
    // intersections list. SetUp runs once per test, so a test that calls Engine::Reset has to make
    // a new manager itself.
    void SetUp() override {
        TrafficTest::SetUp();
        manager = MakeManager();
    }
    // The object stays inactive until the box is a trigger and allowedRoads is filled, so the
    // junction first runs with its full setup. Activated earlier, it would start with no road to
    // regulate.
    Ref<JunctionProbe> Junction(const std::vector<Ref<TrafficRoad>>& roads) {
        const Ref<GameObject> object = GameObject::Create("Junction");
        object->SetActive(false);
        const Ref<Physics::BoxCollider> box = object->AddComponent<Physics::BoxCollider>();
        box->SetSize({20.0f, 6.0f, 20.0f});
        box->SetIsTrigger(true);
        const Ref<JunctionProbe> junction = object->AddComponent<JunctionProbe>();
        junction->allowedRoads = roads;
        object->SetActive(true);
        return junction;
    }
    static Ref<TrafficRoad> Road(const std::string& name, RightOfWay right) {
        const Ref<TrafficRoad> road = GameObject::Create(name)->AddComponent<TrafficRoad>();
        road->rightOfWay = right;
        return road;
    }
    // A vehicle outside the junction, on `road`.
    Ref<TrafficVehicleAI> Car(const std::string& name, const Ref<TrafficRoad>& road) {
        const Ref<GameObject> object = GameObject::Create(name);
        object->SetTag("Traffic Vehicle");
        // Moved away before the collider is added, so the car cannot count as entering while it is
        // still being built; the moment of entry is left to Enter.
        object->transform()->SetPosition(Outside());
        const Ref<Physics::Rigidbody> body = object->AddComponent<Physics::Rigidbody>();
        // Kinematic, so the car stays where a test puts it, without gravity or a push from other
        // boxes. Some tests place these 2 m wide cars just 1 m apart.
        body->SetIsKinematic(true);
        const Ref<Physics::BoxCollider> box = object->AddComponent<Physics::BoxCollider>();
        box->SetSize({2.0f, 1.5f, 4.0f});
        const Ref<TrafficVehicleAI> driver = object->AddComponent<TrafficVehicleAI>();
        driver->vehicleBody = body;
        driver->vehicleCollider = box;
        driver->currentTrafficRoad = road;
        object->AddComponent<TrafficVehicleAIReferencer>()->trafficVehicleAI = driver;
        return driver;
    }
    // Gives a new spot at each call, 20 m apart along x: the first car stands at 200, the next at
    // 220, and a car that leaves gets yet another. The trigger reaches about 10 m from the origin,
    // so no spot touches it and no two cars share one.
    Vector3 Outside() { return {200.0f + 20.0f * float(placed++), 0.0f, 0.0f}; }
    // Moves the car by its pose and lets physics report the overlap, so the junction's own trigger
    // code does the queueing. x spreads cars inside the box and has to stay within about 10 m of
    // the origin. The two frames also count towards the one-second check: three entries use up 6
    // of its 60 frames.
    static void Enter(const Ref<TrafficVehicleAI>& driver, float x = 0.0f) {
        driver->transform()->SetPosition({x, 0.0f, 0.0f});
        Steps();
    }
    // driver may refer to the junction's own allowedVehicle field, so it is read before the frames
    // run and not after them, when the exit may have changed that field.
    void Leave(const Ref<TrafficVehicleAI>& driver) {
        driver->transform()->SetPosition(Outside());
        Steps();
    }
    // Enough frames for a physics step.
    static void Steps() { Frames(2); }
    // One frame more than the 60 of a second, so that a check due after one second falls inside
    // even if the summed frame times land just short of it.
    static void Second() { Frames(61); }

    Ref<TrafficManager> manager;
    int placed = 0;
};

TEST_F(TrafficIntersectionTest, AnEnteringVehicleOnAnAllowedRoadIsQueuedAndStopped) {
    const Ref<TrafficRoad> main = Road("Main", RightOfWay::Default),
                           other = Road("Other", RightOfWay::Default);
    const Ref<JunctionProbe> junction = Junction({main});
    EXPECT_EQ(manager->intersections, std::vector<Ref<GameObject>>{junction->gameObject()});
    struct Case {
        const char* why;
        bool queued;
        // A plain function pointer takes no lambda with captures, so the unregulated road is
        // handed in as a parameter.
        void (*prepare)(TrafficVehicleAI&, const Ref<TrafficRoad>& other);
    };
    const Case cases[] = {
        {"a driving vehicle on an allowed road", true, [](TrafficVehicleAI&, const Ref<TrafficRoad>&) {}},
        {"a parked vehicle", false,
         [](TrafficVehicleAI& d, const Ref<TrafficRoad>&) { d.aiConfig.isStatic = true; }},
        {"a trailer", false,
         [](TrafficVehicleAI& d, const Ref<TrafficRoad>&) { d.aiConfig.isTrailer = true; }},
        {"no current road", false,
         [](TrafficVehicleAI& d, const Ref<TrafficRoad>&) { d.currentTrafficRoad = {}; }},
        {"a road the junction does not regulate", false,
         [](TrafficVehicleAI& d, const Ref<TrafficRoad>& o) { d.currentTrafficRoad = o; }},
        {"another tag", false,
         [](TrafficVehicleAI& d, const Ref<TrafficRoad>&) { d.gameObject()->SetTag("Untagged"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ref<TrafficVehicleAI> car = Car(c.why, main);
        // Done while the car is still outside, because the junction decides at the moment of entry
        // whether to queue it.
        c.prepare(*car, other);
        Enter(car);
        const bool inQueue = std::ranges::find(junction->allVehicles, car) != junction->allVehicles.end();
        EXPECT_EQ(inQueue, c.queued);
        EXPECT_EQ(car->aiState.braking, c.queued);
        // The junction holds a car by listing itself among its obstructions, so the brake and this
        // entry have to come and go together.
        EXPECT_EQ(car->aiState.detectedObstructions.contains(junction->gameObject()), c.queued);
        // The junction is shared by all cases, so each car has to be gone before the next one
        // enters. For a refused car the exit must also change nothing: the count stays 0 instead
        // of going to -1.
        Leave(car);
        EXPECT_EQ(junction->totalVehicles, 0) << "its exit takes it out again";
        EXPECT_FALSE(car->aiState.braking);
    }
    // Destroy takes effect with the next frame, and by then the junction has to be off the
    // manager's list.
    Object::Destroy(junction->gameObject());
    Frames(1);
    EXPECT_TRUE(manager->intersections.empty());
}

// The release order of one check: queues in random order, then Lower before Default before Higher,
// the first vehicle held by this junction alone.
TEST_F(TrafficIntersectionTest, TheCheckReleasesByRightOfWayWithTiesInInsertionOrder) {
    struct Road_ {
        const char* name;
        RightOfWay right;
        int cars;
    };
    struct Case {
        const char* why;
        std::vector<Road_> roads;
        const char* released;  // the road of the vehicle let through
        int seeds;             // runs with different seeds, each giving the same answer
    };
    // In the first case both High cars enter before the Low one, so neither arrival nor queue
    // length can explain that Low is released. In the second the rights are equal, and B is
    // expected under all five seeds although A arrived first.
    const Case cases[] = {
        {"Lower goes before Higher",
         {{"High", RightOfWay::Higher, 2}, {"Low", RightOfWay::Lower, 1}},
         "Low",
         5},
        {"of two Default queues the one met second",
         {{"A", RightOfWay::Default, 1}, {"B", RightOfWay::Default, 1}},
         "B",
         5},
    };
    for (const Case& c : cases)
        for (int seed = 1; seed <= c.seeds; ++seed) {
            SCOPED_TRACE(c.why);
            // Each seed starts from an empty engine, so no junction or car of the previous round
            // is left to count. The seed is set before anything is built, which keeps a round
            // repeatable.
            Engine::Reset();
            Random::InitState(seed);
            manager = MakeManager();
            std::vector<Ref<TrafficRoad>> roads;
            for (const Road_& r : c.roads) roads.push_back(Road(r.name, r.right));
            const Ref<JunctionProbe> junction = Junction(roads);
            // Cars enter road by road in the order listed, which fixes the queue the junction
            // meets first. Cars of one road stand 1 m apart, High's at x = 0 and 1.
            for (std::size_t r = 0; r < roads.size(); ++r)
                for (int k = 0; k < c.roads[r].cars; ++k) Enter(Car(c.roads[r].name, roads[r]), float(k));
            // The count is kept beside the list, so the two are compared before the release is
            // judged.
            ASSERT_EQ(junction->totalVehicles, int(junction->allVehicles.size()));
            Second();
            ASSERT_TRUE(junction->allowedVehicle);
            EXPECT_EQ(junction->allowedVehicle->currentTrafficRoad->gameObject()->name(), c.released);
            // A release has to undo both parts of the stop, the brake and the obstruction entry.
            EXPECT_FALSE(junction->allowedVehicle->aiState.braking);
            EXPECT_FALSE(
                junction->allowedVehicle->aiState.detectedObstructions.contains(junction->gameObject()));
        }
}

TEST_F(TrafficIntersectionTest, OfThreeDefaultQueuesTheOneMetFirstIsAlwaysLookedAtLast) {
    // Several seeds, because the order of the first two releases may differ between them. Just A's
    // last place is checked; B and C may come in either order.
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Engine::Reset();
        Random::InitState(seed);
        manager = MakeManager();
        const std::vector<Ref<TrafficRoad>> roads = {
            Road("A", RightOfWay::Default), Road("B", RightOfWay::Default), Road("C", RightOfWay::Default)};
        const Ref<JunctionProbe> junction = Junction(roads);
        std::vector<Ref<TrafficVehicleAI>> cars;
        for (const Ref<TrafficRoad>& road : roads) {
            cars.push_back(Car(road->gameObject()->name(), road));
            // The car is already in the list, so size() gives x = 1, 2 and 3 for A, B and C.
            Enter(cars.back(), float(cars.size()));
        }
        // Each released vehicle leaves; the order of the three releases is the order looked at.
        std::vector<std::string> order;
        for (int i = 0; i < 3; ++i) {
            Second();
            ASSERT_TRUE(junction->allowedVehicle);
            order.push_back(junction->allowedVehicle->gameObject()->name());
            // A car that is still crossing keeps the junction taken, so without this the next
            // second would name the same car again.
            Leave(junction->allowedVehicle);
        }
        EXPECT_EQ(order.back(), "A");
    }
}

TEST_F(TrafficIntersectionTest, OneVehicleCrossesAtATimeAndABlockedOneIsPassedOver) {
    const Ref<TrafficRoad> road = Road("Main", RightOfWay::Default);
    const Ref<JunctionProbe> junction = Junction({road});
    const Ref<TrafficVehicleAI> blocked = Car("Blocked", road), next = Car("Next", road),
                                last = Car("Last", road);
    Enter(blocked, -4.0f);
    Enter(next, 0.0f);
    Enter(last, 4.0f);
    const Ref<GameObject> carAhead = GameObject::Create("Car ahead");
    // Added after entry, when the junction itself is already in the set: 1 + 1 = 2 obstructions. A
    // car held by the junction alone has 1 and may go. The three entries took 6 frames, so the
    // first check still lies ahead.
    blocked->aiState.detectedObstructions.insert(carAhead);
    Second();
    EXPECT_EQ(junction->allowedVehicle, next) << "two obstructions: passed over";
    EXPECT_TRUE(blocked->aiState.braking);
    Second();
    EXPECT_EQ(junction->allowedVehicle, next) << "still crossing: nobody else goes";
    EXPECT_TRUE(last->aiState.braking);
    // Parked in place: the car stays in the trigger and in the queue, yet no longer counts as
    // crossing. Blocked still has its two obstructions, so Last is the one car that may go.
    next->aiState.parked = true;
    Second();
    EXPECT_EQ(junction->allowedVehicle, last) << "a parked crossing vehicle lets the next one go";
    EXPECT_EQ(junction->totalVehicles, 3) << "released vehicles stay queued until they leave";
}

TEST_F(TrafficIntersectionTest, AVehicleArrivingAfterAQuietSecondIsReleasedInTheNextFrame) {
    const Ref<TrafficRoad> road = Road("Main", RightOfWay::Default);
    const Ref<JunctionProbe> junction = Junction({road});
    // Lets the check's second run out with nobody waiting. The check then stays due, so the next
    // arrival does not wait another second.
    Second();
    const Ref<TrafficVehicleAI> car = Car("Car", road);
    car->transform()->SetPosition({0, 0, 0});
    // Steps one frame at a time up to the frame that queues the car; Enter runs a fixed two and
    // could hide the release in its second. The limit of 5 turns a missed entry into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 5 && junction->totalVehicles == 0; ++i) Frames(1);
    ASSERT_EQ(junction->totalVehicles, 1);
    Frames(1);
    EXPECT_EQ(junction->allowedVehicle, car);
}

// Every way a queued vehicle can vanish inside: the engine's exit takes it out of its queue at
// once, and a later exit of the same collider changes nothing.
TEST_F(TrafficIntersectionTest, EveryWayAQueuedVehicleVanishesEmptiesItsQueue) {
    struct Case {
        const char* why;
        void (*vanish)(const Ref<TrafficVehicleAI>&);
        // False when the object is destroyed, in which case the driver's state is not read
        // afterwards.
        bool survives;
    };
    const Case cases[] = {
        {"deactivated (back into the pool)",
         [](const Ref<TrafficVehicleAI>& d) { d->gameObject()->SetActive(false); }, true},
        {"collider disabled", [](const Ref<TrafficVehicleAI>& d) { d->vehicleCollider->SetEnabled(false); },
         true},
        {"destroyed", [](const Ref<TrafficVehicleAI>& d) { Object::Destroy(d->gameObject()); }, false},
        {"destroyed at once",
         [](const Ref<TrafficVehicleAI>& d) { Object::DestroyImmediate(d->gameObject()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        manager = MakeManager();
        const Ref<TrafficRoad> road = Road("Main", RightOfWay::Default);
        const Ref<JunctionProbe> junction = Junction({road});
        const Ref<TrafficVehicleAI> car = Car("Car", road), other = Car("Other", road);
        Enter(car, -4.0f);
        Enter(other, 4.0f);
        ASSERT_EQ(junction->totalVehicles, 2);
        // Kept before the car vanishes, because a destroyed driver can no longer be asked for its
        // collider and the repeated exit below needs it.
        const Ref<Physics::Collider> collider = car->vehicleCollider;
        c.vanish(car);
        // Gives a deferred Destroy and the physics step time to deliver the engine's own exit.
        Frames(2);
        junction->Exit(collider);  // delivered again: already handled
        EXPECT_EQ(junction->totalVehicles, 1);
        EXPECT_EQ(junction->allVehicles, std::vector<Ref<TrafficVehicleAI>>{other});
        // The road's queue is a second list beside allVehicles, so a car has to be taken out of
        // both.
        EXPECT_EQ(*junction->roadVehiclesQueue.Find(road), std::vector<Ref<TrafficVehicleAI>>{other});
        // A survivor can be used again, so it must not carry the stop with it: neither the brake
        // nor the junction's entry may remain.
        if (c.survives) {
            EXPECT_FALSE(car->aiState.braking);
            EXPECT_TRUE(car->aiState.detectedObstructions.empty());
        }
        Second();
        EXPECT_EQ(junction->allowedVehicle, other) << "the check goes on with the vehicle left";
        // The count runs 2, 1, 0. Had the repeated exit been counted, it would have been 0 above
        // and -1 here.
        Leave(other);
        EXPECT_EQ(junction->totalVehicles, 0) << "never below 0";
    }
}

}  // namespace
}  // namespace Orvex::TrafficTesting
