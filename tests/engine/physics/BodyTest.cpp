/*
 * Checks how a Rigidbody moves, collides and reports itself to queries, using small scenes built
 * with the fixture's Box, Ground and Steps helpers. A test places objects, runs a number of fixed
 * steps of 0.02 s and compares poses, velocities or recorded events with values worked out by
 * hand. Transform writes and body state meet when a step runs or SyncTransforms is called, so the
 * order of writing, stepping and querying matters in these tests. Those that loop over whole
 * scenes reset the engine first, so no object from one case reaches the next.
 */
#include <cmath>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

using BodyTest = PhysicsTest;

TEST_F(BodyTest, DynamicBoxOnAPlaneSettlesAtRest) {
    Ground();
    auto crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, Kind::Dynamic);
    // The tilt makes the box land on an edge or corner, so it has to topple onto a face before it
    // can rest. The 250 steps give it 5 s to do so.
    crate->transform()->SetRotation(Quaternion::Euler(10, 20, 5));
    Steps(250);
    const auto body = crate->GetComponent<Rigidbody>();
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f) << "rests on its face, on the plane";
    EXPECT_LT(body->velocity().Magnitude(), 0.01f);
    EXPECT_LT(Vector3::Angle(crate->transform()->up(), Vector3::up), 1.0f)
        << "or on another face: any face down is level";
}

TEST_F(BodyTest, TwoKinematicBoxesMakeNoContact) {
    std::vector<std::string> log;
    auto a = Box("A", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
    auto b = Box("B", {3, 0, 0}, {1, 1, 1}, Kind::Kinematic);
    a->AddComponent<PhysicsProbe>()->log = &log;
    b->AddComponent<PhysicsProbe>()->log = &log;
    // One step with the boxes apart comes first, so the move below creates a new overlap. At 0.5 m
    // between centres, boxes 1 m wide overlap by half.
    Steps(1);
    b->transform()->SetPosition({0.5f, 0, 0});
    Steps(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->transform()->position(), Vector3(0.5f, 0, 0)) << "neither pushes the other";
}

TEST_F(BodyTest, DynamicBodyHittingTheGroundReportsItsImpactSpeed) {
    std::vector<std::string> log;
    Ground();
    auto ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 5.5f, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>();
    auto probe = ball->AddComponent<PhysicsProbe>();
    probe->log = &log;
    // The ball's lowest point starts 5 m up, and falling that far takes about 1.01 s or 51 steps,
    // so 60 steps include the impact.
    Steps(60);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Ball.CollisionEnter:Ground");
    // Falling 5 m: about 9.9 m/s at the impact.
    EXPECT_NEAR(probe->lastEnter.relativeVelocity.Magnitude(), 9.9f, 0.6f);
    // ASSERT because GetContact(0) below needs at least one contact.
    ASSERT_GT(probe->lastEnter.contactCount(), 0);
    const ContactPoint contact = probe->lastEnter.GetContact(0);
    EXPECT_NEAR(contact.normal.y, 1.0f, 0.01f) << "the normal points from the ground to the ball";
    EXPECT_NEAR(contact.point.y, 0.0f, 0.05f);
    EXPECT_FALSE(probe->lastEnter.rigidbody) << "the ground has no body";
}

TEST_F(BodyTest, ForceModesChangeVelocityByTheirOwnRules) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one 0.02 s step of a 2 kg body given 10 along x
        const char* why;
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f, "newtons over the step"},
        {ForceMode::Acceleration, 10.0f * 0.02f, "mass does not matter"},
        {ForceMode::Impulse, 10.0f / 2.0f, "newton seconds at once"},
        {ForceMode::VelocityChange, 10.0f, "the velocity itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Removes the body of the previous case, which stood at the same place and would collide
        // with the new one.
        Engine::Reset();
        auto object = Box("Body", {}, {1, 1, 1}, Kind::Dynamic);
        auto body = object->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(2.0f);
        // For the 2 kg body the four modes give 0.1, 0.2, 5 and 10 m/s after one step. Only the
        // first two depend on the step length, and only Force and Impulse on the mass.
        body->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-3f);
    }
}

TEST_F(BodyTest, ForceAtAnOffsetAlsoTurnsTheBody) {
    auto object = Box("Body", {}, {1, 1, 1}, Kind::Dynamic);
    auto body = object->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    // The force points along z and acts 1 m along x from the centre, so its torque lies on the y
    // axis. The check below takes the absolute value and so does not depend on the direction of
    // the turn.
    body->AddForceAtPosition({0, 0, 100}, {1, 0, 0});
    Steps(1);
    EXPECT_GT(body->velocity().z, 0.0f);
    EXPECT_GT(std::fabs(body->angularVelocity().y), 0.1f);
}

TEST_F(BodyTest, FrozenAxesDoNotMove) {
    Ground();
    auto object = Box("Body", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    auto body = object->GetComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    // At 5 m/s the box covers about 2 m in 20 steps, well over the 1 m asked for. It hangs at y =
    // 3, clear of the ground, so no friction slows it.
    body->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    // Without the rotation freeze this would spin the box; the rotation is compared exactly
    // because it must not change at all.
    body->AddTorque({0, 0, 50}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_NEAR(object->transform()->position().y, 3.0f, 1e-4f) << "no fall with y frozen";
    EXPECT_GT(object->transform()->position().x, 1.0f);
    EXPECT_EQ(object->transform()->rotation(), Quaternion());
}

TEST_F(BodyTest, KinematicBodyMovedByTransformPushesADynamicOne) {
    Ground();
    auto pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
    auto crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    // Lets both boxes settle into the simulation before the pusher starts.
    Steps(5);
    for (int i = 0; i < 50; ++i) {
        // The faces meet when the pusher's centre reaches x = -1, halfway through its 2 m path. It
        // ends at 0, so the crate has to be near x = 1 or beyond; 0.8 leaves some slack.
        pusher->transform()->SetPosition(pusher->transform()->position() + Vector3(0.04f, 0, 0));  // 2 m/s
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 0.0f, 1e-4f) << "the kinematic body goes where it is put";
    EXPECT_GT(crate->transform()->position().x, 0.8f) << "and the crate is pushed ahead of it";
}

TEST_F(BodyTest, PoseWrittenToTheTransformReachesQueriesAfterSyncTransforms) {
    auto crate = Box("Crate", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
    crate->GetComponent<Rigidbody>()->SetUseGravity(false);
    // Puts the body into the simulation at the origin, so the move that follows is a change the
    // queries do not know about yet.
    Steps(1);
    crate->transform()->SetPosition({10, 0, 0});
    EXPECT_FALSE(Raycast({10, 5, 0}, Vector3::down, 10.0f)) << "autoSyncTransforms is off by default";
    // Carries the new pose over to the queries without running a step.
    SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Raycast({10, 5, 0}, Vector3::down, hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), crate);
    EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());
    // The step must not write the body's old pose back over the one set by the script.
    Steps(1);
    EXPECT_NEAR(crate->transform()->position().x, 10.0f, 1e-4f) << "the body stays where it was put";
}

TEST_F(BodyTest, CenterOfMassSetEveryStepFollowsAChild) {
    auto truck = Box("Truck", {0, 0, 0}, {2, 1, 6}, Kind::Dynamic);
    auto body = truck->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    Steps(1);
    EXPECT_NEAR(body->centerOfMass().Magnitude(), 0.0f, 1e-4f) << "automatic: the box's middle";
    for (int i = 0; i < 10; ++i) {
        // Setting the centre by hand turns the automatic one off. The last pass uses i = 9, which
        // gives the 0.9 checked below.
        body->SetCenterOfMass({0, 0, 0.1f * float(i)});
        Steps(1);
    }
    EXPECT_FALSE(body->automaticCenterOfMass());
    EXPECT_NEAR(body->worldCenterOfMass().z, 0.9f, 1e-3f);
    EXPECT_NEAR(truck->transform()->position().z, 0.0f, 1e-3f) << "moving the centre of mass moves nothing";
    // A push through the new centre turns nothing; one through the box's middle does.
    body->AddForceAtPosition({100, 0, 0}, body->worldCenterOfMass(), ForceMode::Impulse);
    Steps(1);
    EXPECT_LT(body->angularVelocity().Magnitude(), 1e-3f);
}

TEST_F(BodyTest, BodyBuildsOneShapeFromChildColliders) {
    auto root = GameObject::Create("Root");
    auto body = root->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    // The boxes are 1 m wide, so they cover x from -2.5 to -1.5 and from 1.5 to 2.5, and a ray
    // down at x = 0 passes between them.
    for (float x : {-2.0f, 2.0f}) {
        auto part = GameObject::Create("Part", root->transform());
        part->transform()->SetLocalPosition({x, 0, 0});
        part->AddComponent<BoxCollider>();
    }
    RaycastHit hit;
    // No step has run yet: the query has to find newly added colliders by itself.
    ASSERT_TRUE(Raycast({2, 5, 0}, Vector3::down, hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Part");
    EXPECT_EQ(hit.rigidbody, body) << "the child collider belongs to the body";
    // The ray starts at y = 5 and the top of the box is at 0.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Raycast({0, 5, 0}, Vector3::down, 10.0f)) << "nothing between the parts";
    EXPECT_NEAR(body->worldCenterOfMass().x, 0.0f, 1e-4f) << "between two equal parts";
}

// A query made after the centre of mass moved (the wheels cast before every step) finds each
// part where it stands, whichever way the centre moved and however often.
TEST_F(BodyTest, QueriesAfterACentreOfMassMoveSeeThePartsWhereTheyStand) {
    auto root = GameObject::Create("Root");
    auto body = root->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    for (float x : {-2.0f, 2.0f}) {
        auto part = GameObject::Create(x < 0.0f ? "Left" : "Right", root->transform());
        part->transform()->SetLocalPosition({x, 0, 0});
        part->AddComponent<BoxCollider>();
    }
    Steps(1);
    // The centres lie on different sides of the origin and the last returns to it, so an offset
    // left over from an earlier move would show up in a later pass.
    const Vector3 centres[] = {{0, -0.3f, 0.5f}, {1.5f, 0.2f, 0}, {-1.0f, 0, -0.7f}, {0, 0, 0}};
    for (const Vector3& centre : centres) {
        SCOPED_TRACE(testing::Message()
                     << "centre of mass at " << centre.x << "," << centre.y << "," << centre.z);
        // No step runs between this and the rays, so the queries have to be right as soon as the
        // centre has changed.
        ASSERT_TRUE(body->SetCenterOfMass(centre));
        for (const char* name : {"Left", "Right"}) {
            const float x = name[0] == 'L' ? -2.0f : 2.0f;
            RaycastHit hit;
            ASSERT_TRUE(Raycast({x, 5, 0}, Vector3::down, hit, 10.0f)) << name;
            EXPECT_EQ(hit.collider->gameObject()->name(), name);
            EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << name;
        }
        EXPECT_FALSE(Raycast({0, 5, 0}, Vector3::down, 10.0f)) << "nothing between the parts";
        // The root stands at the origin without rotation, so the local centre and the world one
        // are the same point.
        EXPECT_NEAR((body->worldCenterOfMass() - centre).Magnitude(), 0.0f, 1e-4f);
        // A step after each move shows that the new centre does not shift the object when the pose
        // is written back.
        Steps(1);
        EXPECT_NEAR(root->transform()->position().Magnitude(), 0.0f, 1e-4f) << "the move moved the body";
    }
}

TEST_F(BodyTest, DisablingABodyLeavesItsCollidersAsStaticColliders) {
    auto crate = Box("Crate", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
    auto body = crate->GetComponent<Rigidbody>();
    auto box = crate->GetComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), body);
    body->SetEnabled(false);
    EXPECT_FALSE(box->attachedRigidbody());
    Steps(20);
    // Compared exactly: without a body nothing writes to the transform, so not even a rounding
    // error is allowed.
    EXPECT_EQ(crate->transform()->position(), Vector3()) << "no body: no fall";
    EXPECT_TRUE(Raycast({0, 5, 0}, Vector3::down, 10.0f)) << "the collider is still there";
    body->SetEnabled(true);
    EXPECT_EQ(box->attachedRigidbody(), body);
    // From rest, 20 steps are 0.4 s and a fall of about 0.8 m, enough to pass the 0.5 m checked
    // below.
    Steps(20);
    EXPECT_LT(crate->transform()->position().y, -0.5f) << "a body again: it falls";
}

TEST_F(BodyTest, OutsideValuesThatMakeNoSenseAreRefusedAndChangeNothing) {
    auto crate = Box("Crate", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
    auto body = crate->GetComponent<Rigidbody>();
    auto box = crate->GetComponent<BoxCollider>();
    const float nan = std::nanf("");
    struct Case {
        const char* why;
        // A plain function pointer is enough because the lambdas capture nothing; the value to set
        // is handed in as the last argument.
        bool (*set)(Rigidbody&, BoxCollider&, float);
        float value;
    };
    const Case cases[] = {
        {"NaN mass", [](Rigidbody& b, BoxCollider&, float v) { return b.SetMass(v); }, nan},
        {"zero mass", [](Rigidbody& b, BoxCollider&, float v) { return b.SetMass(v); }, 0.0f},
        {"absurd mass", [](Rigidbody& b, BoxCollider&, float v) { return b.SetMass(v); }, 1e20f},
        {"negative drag", [](Rigidbody& b, BoxCollider&, float v) { return b.SetDrag(v); }, -1.0f},
        {"infinite velocity",
         [](Rigidbody& b, BoxCollider&, float v) {
             return b.SetVelocity({v, 0, 0});
         },
         INFINITY},
        {"negative size",
         [](Rigidbody&, BoxCollider& c, float v) {
             return c.SetSize({v, 1, 1});
         },
         -1.0f},
        {"NaN size",
         [](Rigidbody&, BoxCollider& c, float v) {
             return c.SetSize({1, v, 1});
         },
         nan},
        {"absurd centre",
         [](Rigidbody&, BoxCollider& c, float v) {
             return c.SetCenter({0, 0, v});
         },
         1e12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Emptied for each case, so the count below belongs to this one call.
        errors.clear();
        EXPECT_FALSE(c.set(*body, *box, c.value));
        EXPECT_EQ(errors.size(), 1u) << "one clear error";
        // All five properties are checked in every case, so a refused call that changed another
        // property would be noticed as well. The expected values are the defaults of a new body
        // and box.
        EXPECT_EQ(body->mass(), 1.0f);
        EXPECT_EQ(body->drag(), 0.0f);
        EXPECT_EQ(body->velocity(), Vector3());
        EXPECT_EQ(box->size(), Vector3::one);
        EXPECT_EQ(box->center(), Vector3());
    }
}

TEST_F(BodyTest, ANonFiniteTransformPoseNeverReachesTheBody) {
    auto crate = Box("Crate", {0, 5, 0}, {1, 1, 1}, Kind::Dynamic);
    const auto body = crate->GetComponent<Rigidbody>();
    errors.clear();
    // The whole vector is refused, not just its NaN part: x stays 0 and y stays 5, as the checks
    // after the steps show.
    crate->transform()->SetPosition({std::nanf(""), 0, 0});
    crate->transform()->SetRotation({0, INFINITY, 0, 1});
    EXPECT_EQ(errors.size(), 2u) << "one logged error per refused value";
    Steps(5);
    const Vector3 p = body->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_LT(p.y, 5.0f) << "the body still falls";
    // Shows that a refused value does not leave the link between transform and body stuck.
    crate->transform()->SetPosition({3, 5, 0});
    Steps(1);
    EXPECT_NEAR(body->position().x, 3.0f, 1e-3f) << "a finite position still moves it";
}

TEST_F(BodyTest, MovePositionSweepsAKinematicBodyAndPlacesADynamicOne) {
    Ground();
    auto pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
    auto crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    auto body = pusher->GetComponent<Rigidbody>();
    for (int i = 1; i <= 50; ++i) {
        // The target is worked out from i instead of added up, so rounding errors do not gather; i
        // = 50 gives exactly the 0 checked below. Each request is carried out by the step that
        // follows it.
        body->MovePosition({-2.0f + 0.04f * float(i), 0.5f, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 0.0f, 1e-4f) << "the transform follows the move";
    EXPECT_GT(crate->transform()->position().x, 0.8f) << "and what was in the way is pushed";

    auto crateBody = crate->GetComponent<Rigidbody>();
    // A dynamic body is not swept along the way. The tolerance of 0.05 m covers the 0.04 m it
    // would drift in one step if it still had the pusher's 2 m/s.
    crateBody->MovePosition({10, 0.5f, 10});
    Steps(1);
    EXPECT_NEAR(crate->transform()->position().x, 10.0f, 0.05f) << "a dynamic body is placed there";
}

TEST_F(BodyTest, SwitchingToKinematicHoldsTheBodyAndBackLetsItFall) {
    auto crate = Box("Crate", {0, 10, 0}, {1, 1, 1}, Kind::Dynamic);
    auto body = crate->GetComponent<Rigidbody>();
    // Lets the crate pick up speed first, so the switch has to stop a body that is really falling.
    Steps(10);
    body->SetIsKinematic(true);
    const float held = crate->transform()->position().y;
    Steps(20);
    // Exact, because a kinematic body that nobody moves must not drift at all.
    EXPECT_EQ(crate->transform()->position().y, held);
    body->SetIsKinematic(false);
    Steps(20);
    EXPECT_LT(crate->transform()->position().y, held - 0.5f);
}

TEST_F(BodyTest, KinematicJumpsArePlacementsNotSweeps) {
    struct Case {
        const char* why;
        float jump;
        bool scriptMode;
    };
    // Taken as movement within one 0.02 s step, these jumps would be 100000 m/s and 150 m/s, and
    // the wall would pass such a speed on to the crate it touches.
    const Case cases[] = {
        {"a shift of the world's origin", 2000.0f, false},
        {"a move made while the world was in script mode", 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        // A crate resting against a kinematic wall, both moved together by the same offset.
        Ground(5000.0f);
        // The wall's right face and the crate's left face both lie at x = 0.5, so the two touch
        // from the start.
        auto wall = Box("Wall", {0, 1, 0}, {1, 2, 4}, Kind::Kinematic);
        auto crate = Box("Crate", {1.0f, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
        Steps(30);
        {
            // The pointer makes the guard optional, and the block ends it after one step, so the
            // last step runs outside script mode and would show a speed worked out late.
            std::unique_ptr<ScriptModeGuard> pause;
            if (c.scriptMode) pause = std::make_unique<ScriptModeGuard>();
            for (auto& object : {wall, crate})
                object->transform()->SetPosition(object->transform()->position() + Vector3(c.jump, 0, 0));
            Steps(1);
        }
        Steps(1);
        EXPECT_LT(crate->GetComponent<Rigidbody>()->velocity().Magnitude(), 0.5f)
            << "the crate is not thrown";
        // The crate keeps its place beside the wall: 1 m plus the jump, so 2001 or 4.
        EXPECT_NEAR(crate->transform()->position().x, 1.0f + c.jump, 0.1f);
    }
}

TEST_F(BodyTest, SleepingBodyWakesWhenWhatItRestsOnGoesOrMoves) {
    struct Case {
        const char* why;
        // Each change takes the support away in its own way, and none of them touches the crate,
        // so the wake-up has to come from the shelf.
        void (*change)(Ref<GameObject> shelf);
    };
    const Case cases[] = {
        {"destroyed", [](Ref<GameObject> shelf) { Object::DestroyImmediate(shelf); }},
        {"deactivated", [](Ref<GameObject> shelf) { shelf->SetActive(false); }},
        {"moved away",
         [](Ref<GameObject> shelf) {
             shelf->transform()->SetPosition({0, -10, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        // The shelf's top is at y = 5 and the crate's underside too, so the crate starts at rest
        // and can fall asleep within the 150 steps, or 3 s.
        auto shelf = Box("Shelf", {0, 4.5f, 0}, {4, 1, 4}, Kind::Static);
        auto crate = Box("Crate", {0, 5.5f, 0}, {1, 1, 1}, Kind::Dynamic);
        Steps(150);
        // Has to hold first: a crate that is still awake would fall anyway and prove nothing about
        // waking.
        ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
        c.change(shelf);
        Steps(30);
        // In 30 steps, or 0.6 s, the crate falls about 1.8 m, from 5.5 to about 3.7. A wake-up
        // more than a few steps late would leave it above 4.
        EXPECT_LT(crate->transform()->position().y, 4.0f) << "the crate falls";
    }
}
