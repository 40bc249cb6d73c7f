/*
 * Drives StateSync directly, without a session or packets, and checks which commands each step
 * queues for one registered rigid body or spline follower. A test registers and announces the
 * component, changes it and calls Step, which runs the synchronisation at the virtual time and
 * returns the queued names. The queued entries stay in a fixture member, where the tests read
 * their values until the next Step clears them. Between them the tests cover three rules: a
 * document goes out alone and defers the members, members go out only on change, and some members
 * are compared only after a waiting time.
 */
#include "multiplayer/sync/StateSync.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/SpecialTimers.h"
#include "tests/support/EngineTestSupport.h"

using namespace Orvex::MP;
using Physics::Rigidbody;
using Splines::SplineFollower;

namespace {

// The stand-in synchronisation step: one call every 100 ms of a virtual millisecond clock.
class StateSyncTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
        TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
    }
    Ref<Rigidbody> AnnouncedBody() {
        // Registering has to come before announcing, since both work on the entry kept under K.
        // The check on the announcement is an EXPECT because GoogleTest's ASSERT macros cannot be
        // used in a function that returns a value.
        Ref<Rigidbody> b = GameObject::Create("Crate")->AddComponent<Rigidbody>();
        b->SetInertiaTensor({1, 2, 3});  // fixed, so a mass change changes the mass alone
        sync.RegisterRigidbody(K, b);
        EXPECT_TRUE(sync.AnnounceRigidbody(K).has_value());
        return b;
    }
    Ref<SplineFollower> AnnouncedFollower() {
        Ref<SplineFollower> f = GameObject::Create("Tram")->AddComponent<SplineFollower>();
        sync.RegisterSplineFollower(K, f);
        EXPECT_TRUE(sync.AnnounceSplineFollower(K).has_value());
        return f;
    }
    // Advances the clock to the next step and runs it; the names it queued.
    std::vector<std::string> Step() {
        queued.clear();
        // The step runs at the current nowMs and the clock moves on afterwards, so the first step
        // runs at 10000 and the second at 10100. Time a test adds between two steps comes on top
        // of these 100 ms.
        sync.Step(K, ServerId, true, queued);
        nowMs += 100;
        std::vector<std::string> names;
        // The names are copied, so they outlive the next clear of queued; pointers from Find and
        // references into queued do not.
        for (const auto& q : queued) names.emplace_back(q.command);
        return names;
    }
    const StateSync::Queued* Find(std::string_view command) const {
        for (const auto& q : queued)
            if (q.command == command) return &q;
        return nullptr;
    }

    static constexpr std::int32_t K = 11;
    // Differs from K, so a test can tell which of the two ids a queued command carries.
    static constexpr std::int32_t ServerId = 7001;
    std::int64_t nowMs = 10000;
    MemberAccess access;
    // The order of these members matters: they are constructed from top to bottom, and sync is
    // built from access and timers, while the timers read nowMs.
    SpecialTimers timers{[this] { return nowMs; }};
    StateSync sync{access, timers};
    std::vector<StateSync::Queued> queued;
};

using Names = std::vector<std::string>;

TEST_F(StateSyncTest, AnAnnouncedBodySendsEveryMemberOnceThenOnlyChanges) {
    const Ref<Rigidbody> body = AnnouncedBody();
    Names all;
    // Taking the expected names from the table itself keeps the test in line with it when members
    // are added or reordered.
    for (const auto& [command, member] : MultiPlayerTables::instanceList_SyncRigidbody_Fields)
        all.emplace_back(command);
    EXPECT_EQ(Step(), all) << "no member hash yet: each member once, in table order";
    EXPECT_EQ(queued.front().objectId, ServerId);
    EXPECT_EQ(Step(), Names{});

    body->SetMass(2.5f);
    EXPECT_EQ(Step(), Names{"GameObject-Rigidbody-mass"}) << "the mass alone, no document";
    EXPECT_EQ(std::get<float>(queued[0].value), 2.5f);
}

TEST_F(StateSyncTest, ADocumentChangeSendsTheDocumentAndDefersMembers) {
    const Ref<Rigidbody> body = AnnouncedBody();
    (void)Step();
    // The first step ran at 10000 and left the clock at 10100, so the next one runs at 11100, well
    // past the 250 ms wait of the velocity.
    nowMs += 1000;  // the velocity clock is due again
    body->SetConstraints(Physics::RigidbodyConstraints::FreezeRotation);
    body->SetVelocity({0, 0, 4});
    EXPECT_EQ(Step(), Names{"GameObject-Rigidbody"}) << "the document only";
    // Refers into queued, so it must be used before the next Step.
    const auto& document = std::get<JObject>(queued[0].value).value;
    EXPECT_EQ(document["constraints"], "FreezeRotation");
    // This step comes only 100 ms after the document. The velocity can go out now only because the
    // document step did not restart its 250 ms wait.
    EXPECT_EQ(Step(), Names{"GameObject-Rigidbody-velocity"}) << "the velocity follows in the next step";

    // Nothing in the body has changed since the last step, so the mark alone causes this send.
    sync.MarkActiveToggled(K);
    EXPECT_EQ(Step(), Names{"GameObject-Rigidbody"}) << "an activation toggle sends the document again";
}

TEST_F(StateSyncTest, VelocityIsComparedEveryThirdStepAndFallsSilentAtRest) {
    const Ref<Rigidbody> body = AnnouncedBody();
    (void)Step();  // the announcement's sends; the velocity clock starts here
    Names sends;
    for (int i = 1; i <= 9; ++i) {
        // A new velocity before each step means that every comparison finds a change, so the sends
        // show exactly when comparisons happen. With the clock started at 10000, steps 1 and 2 are
        // 100 and 200 ms later and too early; step 3, at 300 ms, is the first one due.
        body->SetVelocity({static_cast<float>(i), 0, 0});
        for (const auto& name : Step()) sends.push_back(name + "@" + std::to_string(i));
    }
    // The parentheses keep the preprocessor from taking the commas of the list as separators of
    // macro arguments.
    EXPECT_EQ(sends, (Names{"GameObject-Rigidbody-velocity@3", "GameObject-Rigidbody-velocity@6",
                            "GameObject-Rigidbody-velocity@9"}))
        << "more than 250 ms between comparisons: steps 3, 6 and 9";

    // Coming to rest: one last velocity (its hash is 0 at rest), then nothing however it jitters.
    Names rest;
    // The comparisons fall on the third, sixth and ninth values, 0.002, 0 and 0.001. The first
    // differs from the moving velocity sent before and goes out; the other two give the same rest
    // hash and stay silent.
    const float jitter[] = {0.001f, 0.0f, 0.002f, 0.0f, 0.001f, 0.0f, 0.002f, 0.0f, 0.001f};
    for (const float v : jitter) {
        body->SetVelocity({v, 0, 0});
        for (const auto& name : Step()) rest.push_back(name);
    }
    EXPECT_EQ(rest, Names{"GameObject-Rigidbody-velocity"});
}

TEST_F(StateSyncTest, ARelativeFollowerNeverSendsItsDistanceAndNoSplineIsAnEmptyPath) {
    const Ref<SplineFollower> follower = AnnouncedFollower();
    // Changed after the announcement but before the first step, so the document takes that step
    // and the members wait for the next one.
    follower->SetPositionMode(Splines::PositionMode::Relative);
    EXPECT_EQ(Step(), Names{"GameObject-SplineController"}) << "the mode is part of the document";
    EXPECT_TRUE(std::get<JObject>(queued[0].value).value.contains("RelativePosition"));
    EXPECT_FALSE(std::get<JObject>(queued[0].value).value.contains("AbsolutePosition"));

    const Names first = Step();
    EXPECT_EQ(std::count(first.begin(), first.end(), "GameObject-SplineController-AbsolutePosition"), 0);
    // Fatal checks, because the pointer is dereferenced right after.
    ASSERT_NE(Find("GameObject-SplineController-Spline"), nullptr);
    EXPECT_EQ(std::get<std::string>(Find("GameObject-SplineController-Spline")->value), "");
    ASSERT_NE(Find("GameObject-SplineController-RelativePosition"), nullptr);

    Names later;
    // Steps are exactly 100 ms apart, and the wait has to be exceeded: 100 is too early and 200 is
    // due. Six steps therefore give three speed sends, although the speed changes before each.
    for (int i = 1; i <= 6; ++i) {
        follower->SetRelativePosition(0.1f * static_cast<float>(i));
        follower->SetSpeed(static_cast<float>(i));
        for (const auto& name : Step()) later.push_back(name);
    }
    EXPECT_EQ(std::count(later.begin(), later.end(), "GameObject-SplineController-AbsolutePosition"), 0);
    EXPECT_EQ(std::count(later.begin(), later.end(), "GameObject-SplineController-Speed"), 3)
        << "speed and positions are compared at most every 100 ms: every second step";
}

TEST_F(StateSyncTest, TheFollowerSendsItsSplineByPath) {
    const Ref<SplineFollower> follower = AnnouncedFollower();
    (void)Step();
    Ref<GameObject> roads = GameObject::Create("Roads");
    Ref<GameObject> road = GameObject::Create("North");
    road->transform()->SetParent(roads->transform());
    follower->SetSpline(road->AddComponent<Splines::Spline>());
    // The document has a "Spline" field too, yet a new spline sends only the member. It also goes
    // out 100 ms after the previous step, without the wait that speed and positions have.
    EXPECT_EQ(Step(), Names{"GameObject-SplineController-Spline"});
    // The path is that of the object holding the spline, not of the follower "Tram".
    EXPECT_EQ(std::get<std::string>(queued[0].value), "Roads/North");
}

TEST_F(StateSyncTest, ObjectsWhoseComponentIsGoneArePassedOver) {
    const Ref<Rigidbody> body = AnnouncedBody();
    // The entry under K is still registered at this point, so the step meets a component whose
    // object is destroyed and has to skip it.
    GameObject::DestroyImmediate(body->gameObject());
    EXPECT_EQ(Step(), Names{});
    sync.Remove(K);
    EXPECT_FALSE(sync.RigidbodyHash(K).has_value());
}

}  // namespace
