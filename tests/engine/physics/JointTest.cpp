/*
 * Checks joints by moving or pushing one side and measuring what the other side does. The larger
 * scene is a trailer hitched to a kinematic truck, which the tests move through its transform, one
 * small move before each fixed step, so that the joint has to pull the trailer along. Smaller
 * scenes hang a body from the world with a fixed joint or a hinge. The checks allow small gaps and
 * angles, since the solver only holds a joint approximately.
 */
#include <cmath>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

class JointTest : public PhysicsTest {
protected:
    // A 4 m kinematic truck with its hitch 2 m behind its centre, and a 12 m trailer whose
    // front sits on the hitch, its centre 8 m behind the truck's.
    void Build() {
        // The truck drives about 55 m in the longest test, which the default ground of 50 m each
        // way would not be sure to hold.
        Ground(200.0f);
        // Centred at 1.5 with a height of 2, truck and trailer both start with their undersides
        // 0.5 m above the ground.
        truck = Box("Truck", {0, 1.5f, 0}, {2.5f, 2, 4}, Kind::Kinematic);
        trailer = Box("Trailer", {0, 1.5f, -8}, {2.5f, 2, 12}, Kind::Dynamic);
        trailer->GetComponent<Rigidbody>()->SetMass(8000.0f);
        joint = trailer->AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(truck->GetComponent<Rigidbody>());
        // The anchor is in the trailer's own space: its centre at z -8 plus 6 gives z -2, the
        // truck's rear face.
        joint->SetAnchor({0, 0, 6});
        // Locking all three motions pins the hitch point. The angular settings below leave the
        // trailer free to swing sideways, but let it pitch by 10 degrees and roll by 5 at most.
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        joint->angularXMotion = ConfigurableJointMotion::Limited;
        joint->lowAngularXLimit.limit = -10.0f;
        joint->highAngularXLimit.limit = 10.0f;
        joint->angularYMotion = ConfigurableJointMotion::Free;
        joint->angularZMotion = ConfigurableJointMotion::Limited;
        joint->angularZLimit.limit = 5.0f;
    }
    // Takes the hitch point from each side's own transform. The two coincide when built, so the
    // distance is how far the joint has been pulled apart.
    float HitchGap() const {
        return Vector3::Distance(truck->transform()->TransformPoint({0, 0, -2}),
                                 trailer->transform()->TransformPoint({0, 0, 6}));
    }
    Ref<GameObject> truck, trailer;
    Ref<ConfigurableJoint> joint;
};

TEST_F(JointTest, ConfigurableJointHoldsATrailerBehindATruckThatAcceleratesAndTurns) {
    Build();
    float speed = 0.0f, worstGap = 0.0f;
    for (int step = 0; step < 400; ++step) {
        speed = std::min(10.0f, speed + 2.0f * 0.02f);  // 0 to 36 km/h in 5 s
        Transform& t = *truck->transform();
        if (step >= 150) t.Rotate(0, 10.0f * 0.02f, 0, Space::World);  // then 10 degrees a second
        t.SetPosition(t.position() + t.forward() * speed * 0.02f);
        Steps(1);
        // Keeps the worst value of the whole drive, as a gap that opens briefly and closes again
        // would not show at the end.
        worstGap = std::max(worstGap, HitchGap());
        // The last step before the turn starts; from here on the trailer no longer has to be
        // straight behind.
        if (step == 149) {
            EXPECT_NEAR(Vector3::Distance(truck->transform()->position(), trailer->transform()->position()),
                        8.0f, 0.2f)
                << "straight behind while accelerating";
        }
    }
    EXPECT_LT(worstGap, 0.2f) << "the hitch never opens";
    EXPECT_GT(Vector3::Distance(trailer->transform()->position(), Vector3(0, 1.5f, -8)), 30.0f)
        << "the trailer came along";
    // The truck has turned 250 * 0.2 = 50 degrees by the end. The trailer must lag behind it, but
    // not fold up against it.
    const float angle = Vector3::Angle(truck->transform()->forward(), trailer->transform()->forward());
    EXPECT_GT(angle, 1.0f) << "the trailer turns after the truck";
    EXPECT_LT(angle, 60.0f);
    EXPECT_LT(std::fabs(trailer->transform()->up().y - 1.0f), 0.05f) << "and stays upright";
}

TEST_F(JointTest, JointBreaksAboveItsBreakForceAndIsDestroyed) {
    Build();
    joint->SetBreakForce(1000.0f);  // far below what pulling 8 t takes
    // Stays negative if the event is never raised, which fails the check below.
    float brokeAt = -1.0f;
    joint->OnJointBreak += [&](float force) { brokeAt = force; };
    // The truck covers 6 m in these steps, so a hitch that has let go shows a gap well over 1 m.
    for (int step = 0; step < 60; ++step) {
        Transform& t = *truck->transform();
        t.SetPosition(t.position() + Vector3::forward * 0.1f);  // 5 m/s at once
        Steps(1);
    }
    EXPECT_GT(brokeAt, 1000.0f);
    EXPECT_FALSE(trailer->GetComponent<ConfigurableJoint>()) << "a broken joint is destroyed";
    EXPECT_GT(HitchGap(), 1.0f) << "and holds nothing any more";
}

TEST_F(JointTest, FixedJointToTheWorldHoldsABodyInTheAir) {
    auto lamp = Box("Lamp", {0, 5, 0}, {1, 1, 1}, Kind::Dynamic);
    // No connected body is set, which ties the lamp to the world. Without the joint it would fall
    // nearly 5 m in the second that follows.
    lamp->AddComponent<FixedJoint>();
    Steps(50);
    EXPECT_NEAR(lamp->transform()->position().y, 5.0f, 0.05f);
}

TEST_F(JointTest, JointWithoutABodyLogsAndHoldsNothing) {
    auto post = Box("Post", {0, 5, 0}, {1, 1, 1}, Kind::Static);
    post->AddComponent<FixedJoint>();
    // Two steps and still one error: the complaint must not be repeated at each step.
    Steps(2);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(JointTest, HingeSwingsAboutItsAxisWithinItsLimits) {
    // A door hinged to the world along its left edge, pushed open; the limit stops it at 45 degrees.
    auto door = Box("Door", {0.5f, 1, 0}, {1, 2, 0.1f}, Kind::Dynamic);
    // Leaves the push as the one thing that drives the door, so the hinge carries no weight.
    door->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto hinge = door->AddComponent<HingeJoint>();
    hinge->SetAxis(Vector3::up);
    // Half the door's width to the left of its centre, which is the world point 0, 1, 0 that the
    // edge is checked against.
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->useLimits = true;
    hinge->limits.min = -45.0f;
    hinge->limits.max = 45.0f;
    Steps(1);
    // The point is in world space, on the door's free edge, 1 m from the hinge and at the height
    // of its centre, so the push turns the door without tilting it.
    door->GetComponent<Rigidbody>()->AddForceAtPosition({0, 0, 50}, {1, 1, 0}, ForceMode::Impulse);
    Steps(100);
    const Vector3 edge = door->transform()->TransformPoint({-0.5f, 0, 0});
    EXPECT_LT(Vector3::Distance(edge, Vector3(0, 1, 0)), 0.02f) << "the hinged edge stays put";
    // The size of the angle is compared, as either limit would do here.
    EXPECT_NEAR(std::fabs(hinge->angle()), 45.0f, 3.0f) << "open to the limit";
    EXPECT_NEAR(door->transform()->up().y, 1.0f, 0.01f) << "turning about the axis only";
}
