/*
 * Checks the trigger callbacks: who hears enter, stay and exit, and at which moment. Probes on the
 * objects write each callback into one shared log as listener, event and other object, and the
 * tests count exact entries after a known number of steps. Enters and stays come from steps, while
 * a collider that is disabled, deactivated or destroyed at once must raise its exit inside that
 * very call. Further tests cover child colliders that report to the object of their body, pairs
 * without a body, and listeners that destroy things during a callback.
 */
#include <algorithm>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

namespace {
// Matches whole entries, so "Volume.TriggerEnter:Mover" does not count the mirrored
// "Mover.TriggerEnter:Volume".
int Count(const std::vector<std::string>& log, const std::string& entry) {
    return int(std::count(log.begin(), log.end(), entry));
}
}  // namespace

class TriggerTest : public PhysicsTest {
protected:
    std::vector<std::string> log;
    // A static trigger 2 wide, so it reaches 1 to each side of its centre. It writes to the
    // fixture's log, which must be cleared between phases.
    Ref<GameObject> Volume(Vector3 position = {}) {
        auto volume = Box("Volume", position, {2, 2, 2}, Kind::Static, true);
        volume->AddComponent<PhysicsProbe>()->log = &log;
        return volume;
    }
    // A kinematic box 0.5 wide that goes only where the test puts it. Along one axis it touches a
    // volume while their centres are less than 1 + 0.25 = 1.25 apart.
    Ref<GameObject> Mover(Vector3 position) {
        auto mover = Box("Mover", position, {0.5f, 0.5f, 0.5f}, Kind::Kinematic);
        mover->AddComponent<PhysicsProbe>()->log = &log;
        return mover;
    }
};

TEST_F(TriggerTest, KinematicBoxMovedByTransformEntersStaysAndExits) {
    Volume();
    auto mover = Mover({-5, 0, 0});
    // At x = -5 the gap to the volume is 3.75.
    Steps(2);
    EXPECT_TRUE(log.empty()) << "nothing touches yet";
    mover->transform()->SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Count(log, "Volume.TriggerEnter:Mover"), 1);
    EXPECT_EQ(Count(log, "Mover.TriggerEnter:Volume"), 1) << "both sides hear of the pair";
    log.clear();
    Steps(2);
    // One stay for each step spent inside.
    EXPECT_EQ(Count(log, "Volume.TriggerStay:Mover"), 2);
    log.clear();
    mover->transform()->SetPosition({5, 0, 0});
    Steps(1);
    EXPECT_EQ(Count(log, "Volume.TriggerExit:Mover"), 1);
    EXPECT_EQ(Count(log, "Mover.TriggerExit:Volume"), 1);
    log.clear();
    Steps(2);
    EXPECT_TRUE(log.empty()) << "no stays after the exit";
}

TEST_F(TriggerTest, ColliderThatDisappearsInsideRaisesTheExitAtOnce) {
    struct Case {
        const char* why;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*disappear)(Ref<GameObject>);
    };
    const Case cases[] = {
        {"deactivated", [](Ref<GameObject> g) { g->SetActive(false); }},
        {"collider disabled", [](Ref<GameObject> g) { g->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"destroyed at once", [](Ref<GameObject> g) { Object::DestroyImmediate(g); }},
        {"destroyed at the end of the frame", [](Ref<GameObject> g) { Object::Destroy(g); }},
        {"body removed", [](Ref<GameObject> g) { Object::DestroyImmediate(g->GetComponent<Rigidbody>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a new world, so that no volume or mover of the previous case can add
        // entries. The log is cleared after the reset to drop what the teardown may have written.
        Engine::Reset();
        log.clear();
        Volume();
        auto mover = Mover({0, 0, 0});
        Steps(1);
        ASSERT_EQ(Count(log, "Volume.TriggerEnter:Mover"), 1);
        log.clear();
        c.disappear(mover);
        // Destroy only marks the object, so this case needs a step before its exit is due. The
        // others are checked with no step in between.
        if (std::string(c.why) == "destroyed at the end of the frame") Steps(1);
        if (std::string(c.why) == "body removed") {
            // A static collider rides no body: the pair no longer counts and ends.
            EXPECT_EQ(Count(log, "Volume.TriggerExit:Mover"), 1);
            continue;
        }
        EXPECT_EQ(Count(log, "Volume.TriggerExit:Mover"), 1) << "the volume hears the exit";
        log.clear();
        Steps(2);
        EXPECT_EQ(Count(log, "Volume.TriggerStay:Mover"), 0) << "and nothing after it";
    }
}

TEST_F(TriggerTest, TriggerCreatedAroundARestingBodyReportsAnEnter) {
    Ground();
    auto crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    // Long enough for the crate to settle and fall asleep; the assertion below guards this
    // precondition.
    Steps(150);
    ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping()) << "the case needs a body at rest";
    // Nothing moves or wakes the crate here. The new volume alone has to lead to the pair.
    Volume({0, 0.5f, 0});
    Steps(1);
    EXPECT_EQ(Count(log, "Volume.TriggerEnter:Crate"), 1);
}

TEST_F(TriggerTest, ColliderActivatedInsideEntersAtTheNextStep) {
    Volume();
    auto mover = Mover({0, 0, 0});
    // Switched off before the first step, so the overlap has not been reported when the box comes
    // back.
    mover->SetActive(false);
    Steps(1);
    EXPECT_TRUE(log.empty());
    mover->SetActive(true);
    EXPECT_TRUE(log.empty()) << "nothing before the step";
    Steps(1);
    EXPECT_EQ(Count(log, "Volume.TriggerEnter:Mover"), 1);
}

TEST_F(TriggerTest, VolumeOnAChildOfABodyReportsToTheChildAndTheBodyObject) {
    auto truck = GameObject::Create("Truck");
    auto body = truck->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    truck->AddComponent<PhysicsProbe>()->log = &log;
    auto sensor = GameObject::Create("Sensor", truck->transform());
    // With the default size of 1 the sensor covers z = 2.5 to 3.5, well clear of the post, which
    // begins at 9.5. Moving the truck to z = 7 puts the sensor at 10, right on the post.
    sensor->transform()->SetLocalPosition({0, 0, 3});
    auto volume = sensor->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    sensor->AddComponent<PhysicsProbe>()->log = &log;
    Box("Post", {0, 0, 10}, {1, 1, 1}, Kind::Static);
    Steps(1);
    EXPECT_TRUE(log.empty());
    // The sensor has no body of its own; its collider belongs to the one on the parent.
    EXPECT_EQ(volume->attachedRigidbody(), body);
    truck->transform()->SetPosition({0, 0, 7});  // the sensor reaches the post
    Steps(1);
    EXPECT_EQ(Count(log, "Sensor.TriggerEnter:Post"), 1);
    // The truck has no collider, so it can hear this only through its body.
    EXPECT_EQ(Count(log, "Truck.TriggerEnter:Post"), 1);
}

TEST_F(TriggerTest, StaticVolumeAndStaticColliderNeverPair) {
    // The two boxes share a centre and overlap fully, yet neither has a body, and a pair needs at
    // least one.
    Volume();
    Box("Wall", {0, 0, 0}, {1, 1, 1}, Kind::Static);
    Steps(2);
    EXPECT_TRUE(log.empty());
}

// Destroys and disables what it meets while the callbacks of the step are still being sent.
class Vandal : public Behaviour {
public:
    void OnTriggerEnter(Ref<Collider> other) override {
        if (other) Object::DestroyImmediate(other->gameObject());
        SetEnabled(false);
    }
};

TEST_F(TriggerTest, ListenerThatDestroysAndDisablesDuringTheCallbackIsSafe) {
    auto volume = Volume();
    volume->AddComponent<Vandal>();
    Mover({0, 0, 0});
    // Also inside the volume, so one step has two enters to deliver and the first callback can
    // remove an object while the second is still waiting.
    auto second = Mover({0.2f, 0, 0});
    // Renamed so that the search for "Mover" below can only find the first box.
    second->SetName("Second");
    Steps(1);
    // More steps run after the destruction, to bring out a pair that still refers to the lost
    // collider.
    Steps(2);
    EXPECT_FALSE(GameObject::Find("Mover"));
    EXPECT_GE(Count(log, "Volume.TriggerEnter:Mover"), 1);
}

TEST_F(TriggerTest, ChildColliderThatGoesInsideAVolumeRaisesTheExitForTheBodyToo) {
    struct Case {
        const char* why;
        void (*disappear)(Ref<GameObject>);
    };
    const Case cases[] = {
        {"collider disabled", [](Ref<GameObject> g) { g->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"child deactivated", [](Ref<GameObject> g) { g->SetActive(false); }},
        {"child destroyed", [](Ref<GameObject> g) { Object::DestroyImmediate(g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        log.clear();
        Volume();
        auto truck = GameObject::Create("Truck");
        // The truck stands at z = -3 and the hitch 3 ahead of it, which puts the hitch at the
        // volume's centre.
        truck->transform()->SetPosition({0, 0, -3});
        truck->AddComponent<Rigidbody>()->SetIsKinematic(true);
        truck->AddComponent<PhysicsProbe>()->log = &log;
        auto hitch = GameObject::Create("Hitch", truck->transform());
        hitch->transform()->SetLocalPosition({0, 0, 3});  // inside the volume
        hitch->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        Steps(1);
        ASSERT_EQ(Count(log, "Truck.TriggerEnter:Volume"), 1);
        // The volume is told of the collider's object, the hitch, and not of the truck that
        // carries the body.
        ASSERT_EQ(Count(log, "Volume.TriggerEnter:Hitch"), 1);
        log.clear();
        c.disappear(hitch);
        // Checked with no step after the removal: the exit must come from the call itself.
        EXPECT_EQ(Count(log, "Volume.TriggerExit:Hitch"), 1);
        EXPECT_EQ(Count(log, "Truck.TriggerExit:Volume"), 1) << "the body's object heard the enter";
        log.clear();
        // Disabling an already disabled collider must not raise a second exit. In the destroyed
        // case there is no collider left to call.
        if (std::string(c.why) == "collider disabled") hitch->GetComponent<BoxCollider>()->SetEnabled(false);
        Steps(2);
        EXPECT_EQ(Count(log, "Truck.TriggerExit:Volume"), 0) << "a second removal changes nothing";
        EXPECT_EQ(Count(log, "Truck.TriggerStay:Volume"), 0);
    }
}
