/*
 * Steps the engine frame by frame with the vehicle camera controller on a rig near a test truck,
 * then checks the rig's transform or the state of the active mode. Options such as the requested
 * mode, collisions or an attach target are mostly set before Enable(), and the frames that follow
 * give smoothed values time to settle. Table-driven tests either write the mode's fields afresh
 * for each case or rebuild the whole fixture with TearDown() and SetUp(). Distances are compared
 * with the look-at point, which hangs 2 m above the truck's origin.
 */
#include <cmath>

#include "CameraRigFixture.h"
#include "driving/TrailerViewConfig.h"
#include "engine/core/Mathf.h"

namespace Orvex {
namespace {

using Mode = NewVehicleCameraController::Mode;

class CameraModesTest : public CameraRigTest {
protected:
    // Moves the truck along its heading at a speed each frame.
    void Drive(int frames, float metresPerSecond, float dt = Dt) {
        // The truck moves before the tick, so the camera sees the new position in the same frame.
        // Its transform is set directly instead of being driven by physics, which keeps the speed
        // exact: 600 frames at 15 m/s cover 150 m.
        for (int i = 0; i < frames; ++i) {
            const Ref<Transform> t = truckObject->transform();
            t->SetPosition(t->position() + t->forward() * metresPerSecond * dt);
            Frames(1, dt);
        }
    }
    float RigDistanceFrom(Vector3 point) const { return Vector3::Distance(rig()->position(), point); }
};

TEST_F(CameraModesTest, TheOrbitSettlesBehindTheTruckAtItsDistanceAndPitch) {
    // With collisions on, the shown distance falls slightly short of the wanted one even without a
    // wall, so the exact 10 m check needs them off.
    controller->cameraCollisions = false;
    truckObject->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Enable();
    // Ten seconds of frames let the smoothing run out before the tight tolerances apply.
    Frames(600);
    const Vector3 pivot = lookAtPoint->position();
    EXPECT_NEAR(RigDistanceFrom(pivot), 10.0f, 0.01f);
    EXPECT_NEAR(rig()->eulerAngles().x, 10.0f, 0.05f) << "looks down 10 degrees";
    EXPECT_NEAR(rig()->eulerAngles().y, 90.0f, 0.05f) << "follows the truck's heading";
    // Pitched down 10 degrees at 10 m, the camera stands 10 * sin(10°), about 1.74 m, above the
    // pivot.
    EXPECT_NEAR(rig()->position().y - pivot.y, 10.0f * std::sin(10.0f * Mathf::Deg2Rad), 0.01f);
    EXPECT_LT(rig()->position().x, pivot.x) << "behind a truck facing +x";
}

TEST_F(CameraModesTest, TheOrbitIsPulledInFrontOfAWallButNotByTheTrucksOwnBody) {
    struct Case {
        bool wall;
        float minDistance, maxDistance;
        const char* why;
    };
    // The wall is centred at z = -6.5 and 1 m thick, so its near face is at z = -6. The sight
    // line, tilted by 10 degrees, meets that face after 6 / cos(10°), about 6.09 m, so a camera in
    // front of it must be closer than that. The pivot lies inside the truck's own box, so a check
    // that counted that box would pull the camera in without a wall too.
    const Case cases[] = {
        {false, 9.6f, 9.75f, "the truck's own colliders, around the pivot, never pull the camera in"},
        {true, 5.5f, 6.05f, "a wall 6 m behind the pivot holds the camera in front of it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a fresh engine, so neither a wall nor a settled camera carries over. The
        // pair stays balanced with the SetUp() and TearDown() that gtest calls around the test.
        TearDown();
        SetUp();
        if (c.wall) Wall({0.0f, 2.0f, -6.5f}, {20.0f, 20.0f, 1.0f});
        Enable();
        Frames(300);
        const float shown = RigDistanceFrom(lookAtPoint->position());
        EXPECT_GE(shown, c.minDistance);
        EXPECT_LE(shown, c.maxDistance);
        // The wall shortens just the shown distance; the stored one stays at 10 m.
        EXPECT_NEAR(controller->touchOrbit.m_orbitDistance, 10.0f, 0.01f) << "the wanted distance is kept";
    }
}

TEST_F(CameraModesTest, OrbitInputMovesOnlyWhileTheAreaIsPressedAndAPinchNeverOrbits) {
    const Ref<OrbitArea> area = GameObject::Create("Orbit Area")->AddComponent<OrbitArea>();
    controller->touchOrbit.orbitArea = area;
    controller->cameraCollisions = false;
    Enable();
    CameraTouchOrbit& orbit = controller->touchOrbit;
    orbit.isEditor = false;  // the phone's touch path
    Input::SetMultiTouchEnabled(true);
    Frames(1);
    struct Case {
        bool pressed;
        int fingers;
        bool bothMove;
        bool orbits, zooms;
        const char* why;
    };
    const Case cases[] = {
        {false, 2, true, false, false, "a pinch outside the pressed area changes nothing"},
        {false, 1, false, false, false, "a drag outside the pressed area changes nothing"},
        {true, 1, false, true, false, "one finger orbits"},
        {true, 2, false, true, false, "of two fingers only one moving orbits"},
        {true, 2, true, false, true, "two moving fingers zoom and do not orbit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        area->SetPressed(c.pressed);
        // Known start values make the exact comparisons below valid: ignored input leaves both
        // numbers untouched, and a yaw of 0 reveals any horizontal drag.
        orbit.distance = 20.0f;
        orbit.m_orbit = {0.0f, 10.0f};
        Input::FeedTouchDown(1, {100.0f, 100.0f});
        if (c.fingers == 2) Input::FeedTouchDown(2, {300.0f, 100.0f});
        // The touches need a frame of their own before they move, so that the next frame sees a
        // movement and not a new touch.
        Frames(1);
        // When both fingers move, their gap grows from 200 (100 to 300) to 210 (120 to 330), a
        // spread. When just the first of two moves, the gap shrinks to 180, yet the case expects
        // an orbit and no zoom.
        Input::FeedTouchMove(1, {120.0f, 100.0f});  // spread apart when the other moves too
        if (c.fingers == 2 && c.bothMove) Input::FeedTouchMove(2, {330.0f, 100.0f});
        Frames(1);
        EXPECT_EQ(orbit.m_orbit.x != 0.0f, c.orbits);
        EXPECT_EQ(orbit.distance != 20.0f, c.zooms);
        if (c.zooms) {
            EXPECT_LT(orbit.distance, 20.0f) << "spreading the fingers brings the camera closer";
        }
        // Lifting the fingers and running a frame lets the next case start without touches.
        Input::FeedTouchUp(1);
        if (c.fingers == 2) Input::FeedTouchUp(2);
        Frames(1);
    }
}

TEST_F(CameraModesTest, TheWantedOrbitStaysWithinItsLimits) {
    controller->cameraCollisions = false;
    Enable();
    CameraTouchOrbit& orbit = controller->touchOrbit;
    // Both values are written straight past their limits, first above and then below, and one
    // frame must bring them back. A clamped value is the limit itself, so exact equality holds.
    orbit.m_orbit = {0.0f, 200.0f};
    orbit.distance = 500.0f;
    Frames(1);
    EXPECT_EQ(orbit.m_orbit.y, orbit.maxVerticalAngle);
    EXPECT_EQ(orbit.distance, orbit.maxDistance);
    orbit.m_orbit = {0.0f, -200.0f};
    orbit.distance = -3.0f;
    Frames(1);
    EXPECT_EQ(orbit.m_orbit.y, orbit.minVerticalAngle);
    EXPECT_EQ(orbit.distance, orbit.minDistance);
}

TEST_F(CameraModesTest, WithATrailerThePivotSlidesBackAsTheViewLinesUpWithIt) {
    const Ref<GameObject> trailer = GameObject::Create("Trailer");
    trailer->transform()->SetPosition({0.0f, 0.0f, -8.0f});
    Enable();
    CameraTouchOrbit& orbit = controller->touchOrbit;
    orbit.trailer = trailer->transform();
    orbit.cameraTargetMaxZOffset = -10.0f;
    struct Case {
        float yaw;
        float expectedZ;
        const char* why;
    };
    // The expected offset shrinks in proportion to the angle between the view and the trailer's
    // line, reaching zero at 90 degrees. Behind the trailer the pitch alone leaves 10 degrees,
    // giving -10 * (1 - 10/90), about -8.89 m. At 180 degrees it must stay at zero and not change
    // sign.
    const Case cases[] = {
        {0.0f, -10.0f * (1.0f - 10.0f / 90.0f),
         "behind the trailer (pitched 10 degrees) the pivot is almost 10 m back"},
        {90.0f, 0.0f, "from the side the pivot sits at the configured offset"},
        {180.0f, 0.0f, "from the front as well"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        orbit.m_orbit = {c.yaw, 10.0f};
        Frames(600);
        EXPECT_NEAR(orbit.touchOrbitOffsetLocal.z, c.expectedZ, 0.05f);
    }
}

TEST_F(CameraModesTest, AStandingTruckLeavesTheChaseHeadingWhereItWasUnlessItFollowsTheHeading) {
    for (const bool followVelocity : {true, false}) {
        SCOPED_TRACE(followVelocity ? "follows the velocity" : "follows the heading");
        TearDown();
        SetUp();
        controller->requestedMode = Mode::SmoothFollow1;
        controller->cameraCollisions = false;
        controller->smoothFollow1.followVelocity = followVelocity;
        Enable();
        Frames(300);
        // The truck turns on the spot, so it has a new heading but no velocity that could show a
        // direction.
        truckObject->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
        Frames(600);
        // The chase keeps 10 m behind, so one axis close to -10 tells which heading it follows: -z
        // for the old one, -x for the new one.
        const Vector3 fromTruck = rig()->position() - truckObject->transform()->position();
        if (followVelocity) {
            EXPECT_LT(fromTruck.z, -9.9f) << "still behind the old heading";
        } else {
            EXPECT_LT(fromTruck.x, -9.9f) << "swung in behind the new heading";
        }
    }
}

TEST_F(CameraModesTest, TheChaseSettlesBehindAndAboveAMovingTruckAndSurvivesAFrameWithoutTime) {
    controller->requestedMode = Mode::SmoothFollow1;
    controller->useUnscaledTime = false;
    controller->cameraCollisions = false;
    truckObject->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Enable();
    Drive(600, 15.0f);
    // This is a copy taken before the last frames. The final check adds the 5 * 15 / 60 = 1.25 m
    // driven after it, so the rig is expected at target.x - 8.75.
    const Vector3 target = lookAtPoint->position();
    EXPECT_NEAR(target.x - rig()->position().x, 10.0f, 0.05f);
    EXPECT_NEAR(rig()->position().y - target.y, 5.0f, 0.05f);
    EXPECT_NEAR(rig()->position().z, target.z, 0.05f);
    const Vector3 velocity = controller->smoothFollow1.updatedVelocity;
    EXPECT_NEAR(velocity.x, 15.0f, 0.01f);
    // Velocity is distance over time, so a frame of zero length has none to measure; the previous
    // value has to stay and no NaN may reach the rig's position.
    Frames(1, 0.0f);
    EXPECT_EQ(controller->smoothFollow1.updatedVelocity, velocity) << "a zero frame time measures nothing";
    Drive(5, 15.0f);
    const Vector3 p = rig()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(target.x + 5.0f * 15.0f * Dt - 10.0f, p.x, 0.1f) << "the chase goes on where it was";
}

TEST_F(CameraModesTest, TheChaseIsPulledInFrontOfAWall) {
    controller->requestedMode = Mode::SmoothFollow1;
    // The near face is at z = -6.5, in front of the 10 m the chase wants. The wall reaches up to y
    // = 17, so the chase, about 7 m up, cannot look over it.
    Wall({0.0f, 2.0f, -7.0f}, {20.0f, 30.0f, 1.0f});
    Enable();
    Frames(300);
    EXPECT_GT(rig()->position().z, -6.5f);
    // The camera must also stay more than 2 m behind the pivot and not collapse onto it.
    EXPECT_LT(rig()->position().z, -2.0f);
}

TEST_F(CameraModesTest, AnUntouchedAttachedViewReturnsToTheFrontUnlessTurnedPastTheReturnAngle) {
    controller->requestedMode = Mode::Driver;
    Enable();
    CameraAttachTo& view = controller->driver;
    struct Case {
        float yaw;
        float after2s, after3s;
        const char* why;
    };
    const Case cases[] = {
        {60.0f, 60.0f, 0.0f, "60 degrees returns 3 s after the last drag"},
        {120.0f, 120.0f, 120.0f, "past the return angle the view stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // These fields put the view in the state after a finished drag, with the return timer just
        // started.
        view.m_orbitX = c.yaw;
        view.startCounting = true;
        view.timePassed = 0.0f;
        Frames(120);
        EXPECT_EQ(view.m_orbitX, c.after2s);
        // Together with the 120 frames before, this makes 182 frames or 3.03 s, two frames past
        // the 3 s limit, so rounding in the summed frame times cannot decide the result.
        Frames(62);
        EXPECT_EQ(view.m_orbitX, c.after3s);
    }
}

TEST_F(CameraModesTest, TurningTheAttachedViewFarLeansItOutOfTheWindow) {
    controller->requestedMode = Mode::Driver;
    const Ref<Transform> eye = GameObject::Create("Eye", truckObject->transform())->transform();
    eye->SetLocalPosition({-0.6f, 2.4f, 2.0f});
    controller->driver.attachTarget = eye;
    Enable();
    CameraAttachTo& view = controller->driver;
    struct Case {
        float yaw, maxAngle;
        float lean;
        const char* why;
    };
    // Lean is the share of the way from the window angle of 30 degrees to the maximum: (90 - 30) /
    // (150 - 30) = 0.5. In the last case that range is zero, and the result must be 0 instead of a
    // division by zero.
    const Case cases[] = {
        {20.0f, 150.0f, 0.0f, "inside the window angle the view stays in"},
        {90.0f, 150.0f, 0.5f, "half way between the window and the maximum angle"},
        {150.0f, 150.0f, 1.0f, "fully out at the maximum angle"},
        {90.0f, 30.0f, 0.0f, "a maximum equal to the window angle leaves no room to lean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        view.maxHorizontalAngle = c.maxAngle;
        view.m_orbitX = c.yaw;
        view.startCounting = true;
        view.timePassed = 0.0f;
        Frames(1);
        EXPECT_NEAR(view.outWindowPercentage, c.lean, 1e-5f);
        // The sideways shift grows evenly to 0.75 m to the left of the eye. The forward shift
        // peaks at 0.5 m half way and is zero at both ends, so at a lean of 0.5 the view is 0.5 m
        // forward and 0.375 m left.
        const Vector3 expected = eye->position() +
                                 eye->forward() * 0.5f * (1.0f - std::fabs(2.0f * c.lean - 1.0f)) -
                                 eye->right() * c.lean * 0.75f;
        EXPECT_LT(Vector3::Distance(rig()->position(), expected), 1e-4f);
        // DeltaAngle takes the shortest way round, so a roll read as 347.5 degrees counts as the
        // expected -12.5.
        EXPECT_NEAR(Mathf::DeltaAngle(0.0f, rig()->eulerAngles().z), c.lean * -25.0f, 1e-3f);
    }
}

TEST_F(CameraModesTest, TheCabViewSitsAtTheDriversEyesLookingAhead) {
    controller->requestedMode = Mode::Driver;
    // Turning the truck separates the eye's world position and rotation from its local ones.
    truckObject->transform()->SetRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
    const Ref<Transform> eye = GameObject::Create("Eye", truckObject->transform())->transform();
    eye->SetLocalPosition({-0.6f, 2.4f, 2.0f});
    controller->driver.attachTarget = eye;
    Enable();
    Frames(60);
    EXPECT_LT(Vector3::Distance(rig()->position(), eye->position()), 1e-4f)
        << "not leaning out, the view sits on the eye point";
    EXPECT_LT(Quaternion::Angle(rig()->rotation(), eye->rotation()), 0.01f);
}

}  // namespace
}  // namespace Orvex
