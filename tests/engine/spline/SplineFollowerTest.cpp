/*
 * Checks how a follower moves along a spline: its speed, what happens at the ends, crossing to
 * joined splines, placement and orientation. Most tests build a straight road of known length,
 * give the follower a round speed and compare its position after a known game time, so the
 * expected values follow from speed times time. Time advances through explicit engine ticks, never
 * by waiting. Arrivals are counted by a listener added in the fixture, and handlers under test are
 * added beside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineFollower.h"
#include "tests/engine/spline/SplineTestSupport.h"

using namespace Splines;

namespace {

// Adds followers and an arrival count to the spline fixture. RunUntil works with absolute game
// time, so successive calls in a test name points on one timeline, not durations.
class FollowerTest : public SplineTest {
protected:
    Ref<SplineFollower> MakeFollower(Ref<Spline> spline, float speed) {
        const Ref<GameObject> object = GameObject::Create("Vehicle");
        const Ref<SplineFollower> follower = object->AddComponent<SplineFollower>();
        follower->SetSpline(spline);
        follower->SetSpeed(speed);
        // Captures the fixture, and each follower made here adds to the same count. A test with
        // several followers needs a count of its own to tell them apart.
        follower->OnEndReached.AddListener([this](Ref<SplineFollower>) { ++endsReached; });
        return follower;
    }
    // Runs frames of 0.02 s until `seconds` of game time have passed since the test began.
    static void RunUntil(float seconds) {
        while (Time::time() < seconds - 1e-4f) Engine::Tick(0.02f);
    }
    // Not touched by Engine::Reset, so a test that loops over cases and checks it has to zero it
    // itself.
    int endsReached = 0;
};

}  // namespace

TEST_F(FollowerTest, ClampRaisesEndReachedOnceOnArrival) {
    const Ref<SplineFollower> follower = MakeFollower(Straight("Road", 100.0f), 10.0f);
    // At 10 m/s the 100 m take 10 s, so the follower is 1 m short here and no end may be reported
    // yet.
    RunUntil(9.9f);
    EXPECT_EQ(endsReached, 0);
    EXPECT_NEAR(follower->absolutePosition(), 99.0f, 0.25f);
    RunUntil(10.1f);
    EXPECT_EQ(endsReached, 1) << "arrives after 10 s";
    RunUntil(20.0f);
    EXPECT_EQ(endsReached, 1) << "standing at the end is one arrival";
    // Clamping puts it on the end itself, hence the exact comparison where moving positions get a
    // tolerance.
    EXPECT_FLOAT_EQ(follower->absolutePosition(), 100.0f);
    EXPECT_FLOAT_EQ(follower->relativePosition(), 1.0f);
    EXPECT_EQ(follower->transform()->position(), Vector3(0, 0, 100));

    follower->SetSpeed(-10.0f);
    RunUntil(21.0f);
    EXPECT_NEAR(follower->absolutePosition(), 90.0f, 0.25f) << "a negative speed moves back";
    // From 90 m the end is 1 s away, and the follower then stands there for the second second.
    // That is one more arrival, not one for each frame.
    follower->SetSpeed(10.0f);
    RunUntil(23.0f);
    EXPECT_EQ(endsReached, 2) << "leaving the end and coming back is a new arrival";
}

TEST_F(FollowerTest, LoopStartsOverAndPingPongTurnsBack) {
    const Ref<SplineFollower> looping = MakeFollower(Straight("Loop", 100.0f), 10.0f);
    looping->SetClamping(ClampMode::Loop);
    const Ref<SplineFollower> bouncing = MakeFollower(Straight("Bounce", 100.0f), 10.0f);
    // Counts the bouncing follower alone. The fixture's count covers both, so the looping one's
    // share is the difference, 4 - 2.
    int bounces = 0;
    bouncing->OnEndReached.AddListener([&](Ref<SplineFollower>) { ++bounces; });
    bouncing->SetClamping(ClampMode::PingPong);
    // 25 s make 250 m. Looping, that is two full laps and 50 m; bouncing, it is 100 m out, 100 m
    // back and 50 m out again.
    RunUntil(25.0f);
    EXPECT_EQ(endsReached - bounces, 2) << "the looping follower passed its end twice";
    EXPECT_NEAR(looping->absolutePosition(), 50.0f, 0.25f);
    EXPECT_NEAR(bouncing->absolutePosition(), 50.0f, 0.25f) << "back at the start after 20 s, halfway again";
    EXPECT_EQ(bouncing->movementDirection(), MovementDirection::Forward);
    EXPECT_EQ(bounces, 2) << "the end and then the start";
    // After 310 m the third leg has ended at 300 m, so the follower is 10 m into its way back, at
    // 90 m.
    RunUntil(31.0f);
    EXPECT_EQ(bouncing->movementDirection(), MovementDirection::Backward);
    EXPECT_NEAR(bouncing->absolutePosition(), 90.0f, 0.25f);
}

TEST_F(FollowerTest, AHandlerThatSwitchesToAConnectedSplineContinuesFromItsStart) {
    const Ref<Spline> first = Straight("First", 100.0f);
    const Ref<GameObject> secondRoot = GameObject::Create("Chunk");
    // The second spline is laid out in local coordinates; moving its parent by 100 m puts its
    // first point on the end of the first spline.
    secondRoot->transform()->SetPosition({0, 0, 100});
    const Ref<Spline> second =
        MakeSpline("Second", {{0, 0, 0}, {20, 0, 50}, {40, 0, 100}}, secondRoot->transform());
    const Ref<GameObject> joint = GameObject::Create("Connection");
    joint->AddComponent<SplineConnection>()->AddControlPoints(
        {first->LastVisibleControlPoint(), second->ControlPoints().front()});

    const Ref<SplineFollower> follower = MakeFollower(first, 10.0f);
    std::vector<std::string> seen;
    follower->OnEndReached.AddListener([&](Ref<SplineFollower> f) {
        seen.push_back(f->spline()->name());
        // As a driver does: take the other spline joined at the end's control point.
        for (const auto& point : f->spline()->LastVisibleControlPoint()->connection()->ControlPoints()) {
            // The connection lists the point of the current spline too. Without this test the
            // follower could be set back to the start of the road it just finished.
            if (point->spline() == f->spline()) continue;
            f->SetSpline(point->spline());
            f->SetAbsolutePosition(0.0f);
            return;
        }
    });
    RunUntil(10.01f);
    EXPECT_EQ(seen, std::vector<std::string>{"First"});
    EXPECT_EQ(follower->spline(), second);
    EXPECT_LT(follower->absolutePosition(), 0.25f) << "continues from the start";
    // 120 m in all less the 100 m of the first spline leave 20 m. The handler's position of 0 is
    // thus where the rest of the arriving frame's distance continues from.
    RunUntil(12.0f);
    EXPECT_NEAR(follower->absolutePosition(), 20.0f, 0.25f) << "no distance lost at the seam";
    EXPECT_LT(Vector3::Distance(follower->transform()->position(),
                                second->GetPointAtDistance(follower->absolutePosition())),
              0.01f);
    // The second spline is longer than the 20 m driven on it, so the one arrival is that on the
    // first.
    EXPECT_EQ(endsReached, 1);
}

TEST_F(FollowerTest, ConnectionBehaviorTakesTheFollowerOntoAJoinedSpline) {
    const Ref<Spline> first = Straight("First", 50.0f);
    // Joined by its end, so the follower has to enter it backwards.
    const Ref<Spline> reverse = MakeSpline("Reverse", {{30, 0, 50}, {15, 0, 50}, {0, 0, 50}});
    const Ref<GameObject> joint = GameObject::Create("Connection");
    joint->AddComponent<SplineConnection>()->AddControlPoints(
        {first->LastVisibleControlPoint(), reverse->LastVisibleControlPoint()});
    const Ref<SplineFollower> follower = MakeFollower(first, 10.0f);
    follower->SetConnectionBehavior(ConnectionBehavior::FirstConnection);
    // 60 m in all are 50 m on the first spline and 10 m on the second. That one is 30 m long and
    // entered at its end, so the distance from its start is 30 - 10 = 20 m, at x = 10.
    RunUntil(6.0f);
    EXPECT_EQ(endsReached, 1) << "the end is still reported";
    EXPECT_EQ(follower->spline(), reverse);
    EXPECT_EQ(follower->movementDirection(), MovementDirection::Backward);
    EXPECT_NEAR(follower->absolutePosition(), 20.0f, 0.3f);
    EXPECT_LT(Vector3::Distance(follower->transform()->position(), {10, 0, 50}), 0.3f);
    // The spline itself heads towards -x. Moving along it backwards means driving towards +x, and
    // the object must face that way.
    EXPECT_LT(Vector3::Angle(follower->transform()->forward(), Vector3::right), 1.0f)
        << "faces the way it drives";
}

TEST_F(FollowerTest, RandomConnectionPicksAmongTheOtherSplines) {
    const Ref<Spline> first = Straight("First", 10.0f);
    const Ref<Spline> left = MakeSpline("Left", {{0, 0, 10}, {-20, 0, 30}});
    const Ref<Spline> right = MakeSpline("Right", {{0, 0, 10}, {20, 0, 30}});
    const Ref<GameObject> joint = GameObject::Create("Connection");
    joint->AddComponent<SplineConnection>()->AddControlPoints(
        {first->LastVisibleControlPoint(), left->ControlPoints().front(), right->ControlPoints().front()});
    std::vector<Ref<SplineFollower>> followers;
    // Enough followers to see both choices: with an even pick, the chance that all 24 take the
    // same road is about one in eight million.
    for (int i = 0; i < 24; ++i) {
        followers.push_back(MakeFollower(first, 10.0f));
        followers.back()->SetConnectionBehavior(ConnectionBehavior::RandomConnection);
    }
    // 15 m are 5 m beyond the joint. The side roads are about 28 m long, so no follower reaches a
    // second end.
    RunUntil(1.5f);
    int onLeft = 0, onRight = 0;
    for (const Ref<SplineFollower>& follower : followers) {
        onLeft += follower->spline() == left;
        onRight += follower->spline() == right;
        EXPECT_EQ(follower->movementDirection(), MovementDirection::Forward) << "entered at the start";
    }
    EXPECT_EQ(onLeft + onRight, 24) << "every follower went on, none stayed or turned back onto its own road";
    EXPECT_GT(onLeft, 0);
    EXPECT_GT(onRight, 0);
}

TEST_F(FollowerTest, PingPongWithoutDirectionChangeStopsAtTheEnd) {
    const Ref<SplineFollower> follower = MakeFollower(Straight("Road", 20.0f), 10.0f);
    follower->SetClamping(ClampMode::PingPong);
    follower->SetAllowDirectionChange(false);
    follower->SetTargetComponent(FollowTarget::Rigidbody);  // moved through its transform for now
    // The 20 m take 2 s, and the remaining 2 s must neither turn the follower round nor report the
    // end again.
    RunUntil(4.0f);
    EXPECT_FLOAT_EQ(follower->absolutePosition(), 20.0f);
    EXPECT_EQ(follower->movementDirection(), MovementDirection::Forward);
    EXPECT_EQ(endsReached, 1);
    EXPECT_TRUE(Near(follower->transform()->position(), {0, 0, 20}));
}

TEST_F(FollowerTest, SettingTheSplineOrPositionPlacesAnInactiveFollowerAtOnce) {
    const Ref<Spline> road = Straight("Road", 100.0f);
    // A quarter turn about Y makes the road run along +x, so 30 m along it is (30, 0, 0). A
    // follower placed in the spline's local space would show up on z instead.
    road->transform()->SetEulerAngles({0, 90, 0});
    const Ref<GameObject> pooled = GameObject::Create("Pooled");
    // Deactivated before the component is added, so what places the object below is the setters
    // and not a frame step.
    pooled->SetActive(false);
    const Ref<SplineFollower> follower = pooled->AddComponent<SplineFollower>();
    follower->SetSpline(road);
    EXPECT_TRUE(Near(pooled->transform()->position(), {0, 0, 0}));
    follower->SetAbsolutePosition(30.0f);
    EXPECT_TRUE(Near(pooled->transform()->position(), {30, 0, 0}));
    EXPECT_LT(Vector3::Angle(pooled->transform()->forward(), Vector3::right), 0.5f);
    // The component is now disabled as well, and a fraction of 0.75 on 100 m must still place it
    // at 75 m.
    follower->SetEnabled(false);
    follower->SetRelativePosition(0.75f);
    EXPECT_TRUE(Near(pooled->transform()->position(), {75, 0, 0}));
    follower->SetToStart();
    EXPECT_TRUE(Near(pooled->transform()->position(), {0, 0, 0}));
    Frames(5);
    EXPECT_TRUE(Near(pooled->transform()->position(), {0, 0, 0})) << "inactive: no steps";
}

TEST_F(FollowerTest, SpeedUnitsDirectionsAndPlaying) {
    struct Case {
        const char* what;
        MoveMode unit;
        float speed;
        MovementDirection direction;
        bool allowDirectionChange;
        bool play;
        float start;
        float expected;  // after 2 s
    };
    // Two seconds on a 200 m road. A relative speed of 0.1 is 20 m/s, hence 40 m. Speed sign and
    // direction multiply: -10 with Backward moves forward from 50 to 70. When the direction may
    // not change, a negative speed holds the follower at 50.
    const Case cases[] = {
        {"metres per second", MoveMode::WorldUnits, 10.0f, MovementDirection::Forward, true, true, 0, 20},
        {"fractions per second", MoveMode::Relative, 0.1f, MovementDirection::Forward, true, true, 0, 40},
        {"backward", MoveMode::WorldUnits, 10.0f, MovementDirection::Backward, true, true, 50, 30},
        {"negative speed backward goes forward", MoveMode::WorldUnits, -10.0f, MovementDirection::Backward,
         true, true, 50, 70},
        {"negative speed without direction change", MoveMode::WorldUnits, -10.0f, MovementDirection::Forward,
         false, true, 50, 50},
        {"not playing", MoveMode::WorldUnits, 10.0f, MovementDirection::Forward, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // RunUntil(2.0f) means two seconds from game time zero, so each case needs the clock reset
        // and the previous follower gone.
        Engine::Reset();
        const Ref<SplineFollower> follower = MakeFollower(Straight("Road", 200.0f), c.speed);
        follower->SetMoveMode(c.unit);
        follower->SetMovementDirection(c.direction);
        follower->SetAllowDirectionChange(c.allowDirectionChange);
        follower->SetPlayAutomatically(c.play);
        follower->SetAbsolutePosition(c.start);
        RunUntil(2.0f);
        EXPECT_NEAR(follower->absolutePosition(), c.expected, 0.25f);
        EXPECT_EQ(follower->isPlaying(), c.play);
    }
}

TEST_F(FollowerTest, UpdateInChoosesTheStepThatMovesIt) {
    for (const UpdateMethod method :
         {UpdateMethod::Update, UpdateMethod::FixedUpdate, UpdateMethod::LateUpdate}) {
        SCOPED_TRACE(int(method));
        Engine::Reset();
        const Ref<SplineFollower> follower = MakeFollower(Straight("Road", 100.0f), 10.0f);
        follower->SetUpdateIn(method);
        for (int i = 0; i < 10; ++i) Engine::Tick(0.05f);  // 0.5 s: 25 fixed steps, 10 frames
        // A frame moves it 0.5 m and a fixed step 0.2 m. The tolerance of 0.25 m therefore catches
        // a single frame too many or too few, and allows one fixed step.
        EXPECT_NEAR(follower->absolutePosition(), 5.0f, 0.25f);
    }
}

TEST_F(FollowerTest, RelativePositionModeKeepsTheFractionWhenTheSplineGrows) {
    const Ref<Spline> road = Straight("Road", 100.0f);
    // With speed 0, any change of place comes from the position mode and not from driving.
    const Ref<SplineFollower> byFraction = MakeFollower(road, 0.0f);
    byFraction->SetPositionMode(PositionMode::Relative);
    byFraction->SetRelativePosition(0.5f);
    const Ref<SplineFollower> byMetres = MakeFollower(road, 0.0f);
    byMetres->SetAbsolutePosition(50.0f);
    // Moves the last control point, which doubles the road from 100 m to 200 m. Half of it is now
    // at 100 m, while the follower kept by metres stays at 50 m, a quarter of the way.
    road->transform()->GetChild(2)->SetLocalPosition({0, 0, 200});
    Frames(1);
    EXPECT_NEAR(byFraction->absolutePosition(), 100.0f, 0.01f);
    EXPECT_NEAR(byFraction->transform()->position().z, 100.0f, 0.01f) << "follows its spline while standing";
    EXPECT_NEAR(byMetres->absolutePosition(), 50.0f, 0.01f);
    EXPECT_NEAR(byMetres->relativePosition(), 0.25f, 0.001f);
    // Switching converts the current place to a fraction, 50 / 200, instead of applying an older
    // one.
    byMetres->SetPositionMode(PositionMode::Relative);
    EXPECT_NEAR(byMetres->absolutePosition(), 50.0f, 0.01f) << "changing the mode keeps the place";
}

TEST_F(FollowerTest, OrientationAlongTheTangent) {
    const Ref<Spline> road = Straight("Road", 100.0f);
    road->transform()->SetEulerAngles({0, 90, 0});  // heads east
    struct Case {
        const char* what;
        OrientationMode mode;
        OrientationAxis axis;
        bool ignoreDirection;
        float speed;
        Vector3 forwardSeen;  // the object's +Z
    };
    // The chosen axis points along the travel with +Y up, and the forward axis follows from that.
    // On this road, which heads east, +X along it leaves the object unrotated, facing +Z.
    const Case cases[] = {
        {"along the road", OrientationMode::UpVector, OrientationAxis::PositiveZ, false, 5, Vector3::right},
        {"spline normal as up", OrientationMode::SplineNormal, OrientationAxis::PositiveZ, false, 5,
         Vector3::right},
        {"driving back faces back", OrientationMode::UpVector, OrientationAxis::PositiveZ, false, -5,
         Vector3::left},
        {"driving back ignoring direction", OrientationMode::UpVector, OrientationAxis::PositiveZ, true, -5,
         Vector3::right},
        {"-Z along the road", OrientationMode::UpVector, OrientationAxis::NegativeZ, false, 5, Vector3::left},
        {"+X along the road", OrientationMode::UpVector, OrientationAxis::PositiveX, false, 5,
         Vector3::forward},
        {"-X along the road", OrientationMode::UpVector, OrientationAxis::NegativeX, false, 5, Vector3::back},
        {"no orientation keeps the rotation", OrientationMode::None, OrientationAxis::PositiveZ, false, 5,
         Vector3::up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<SplineFollower> follower = MakeFollower(road, c.speed);
        follower->transform()->SetRotation(Quaternion::Euler(-90, 0, 0));  // +Z up, for the None case
        follower->SetOrientationMode(c.mode);
        follower->SetOrientationAxis(c.axis);
        follower->SetIgnoreDirection(c.ignoreDirection);
        // Starts in the middle, so that the two frames in either direction stay well away from the
        // ends, where an arrival could interfere.
        follower->SetAbsolutePosition(50.0f);
        Frames(2);
        EXPECT_LT(Vector3::Angle(follower->transform()->forward(), c.forwardSeen), 0.5f)
            << follower->transform()->forward().ToString();
        // Without orientation the object keeps its tilted start rotation, so its up axis is not
        // vertical.
        if (c.mode != OrientationMode::None) {
            EXPECT_LT(Vector3::Angle(follower->transform()->up(), Vector3::up), 0.5f);
        }
        // The cases share one road and one engine run, so each follower is removed at once and
        // does not drive on during the next case.
        Object::DestroyImmediate(follower->gameObject());
    }
}

TEST_F(FollowerTest, DirectionDampingTurnsGraduallyThroughABend) {
    const Ref<Spline> corner = MakeSpline("Corner", {{0, 0, 0}, {0, 0, 20}, {1, 0, 21}, {60, 0, 21}});
    const Ref<SplineFollower> sharp = MakeFollower(corner, 10.0f);
    // Same spline and speed as the undamped follower, so both are at the same distance and can be
    // held against one tangent.
    const Ref<SplineFollower> smooth = MakeFollower(corner, 10.0f);
    smooth->SetDirectionDampingTime(0.5f);
    // 26 m driven, with the bend between 20 m and about 21.4 m. The damped follower has had
    // roughly one damping time to turn.
    RunUntil(2.6f);  // just past the corner
    const Vector3 tangent = corner->GetTangentAtDistance(sharp->absolutePosition());
    EXPECT_LT(Vector3::Angle(sharp->transform()->forward(), tangent), 1.0f);
    EXPECT_GT(Vector3::Angle(smooth->transform()->forward(), tangent), 10.0f) << "still turning";
    // Nearly three seconds after the bend, close to six damping times, little of the turn may be
    // left.
    RunUntil(5.0f);
    EXPECT_LT(Vector3::Angle(smooth->transform()->forward(), Vector3::right), 2.0f)
        << "caught up on the straight";
}

TEST_F(FollowerTest, OffsetsPlaceTheTargetBesideTheCurve) {
    const Ref<Spline> road = Straight("Road", 100.0f);
    struct Case {
        float angle;
        Vector3 expected;
    };
    // Angle 0 is straight up, and positive angles turn to the left as seen when looking along the
    // road: 90 lands at x = -3, -90 at x = 3.
    const Case cases[] = {{0, {0, 3, 40}}, {-90, {3, 0, 40}}, {90, {-3, 0, 40}}, {180, {0, -3, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Ref<SplineFollower> follower = MakeFollower(road, 0.0f);
        follower->SetOffsetRadius(3.0f);
        follower->SetOffsetAngle(c.angle);
        follower->SetAbsolutePosition(40.0f);
        // Read without running a frame: setting the position applies the offset at once.
        EXPECT_LT(Vector3::Distance(follower->transform()->position(), c.expected), 1e-3f)
            << follower->transform()->position().ToString();
    }
}

TEST_F(FollowerTest, OffsetCompensationKeepsTheOffsetTargetAtTheSpeed) {
    // A ring of radius 20 m; the target rides 5 m outside it.
    std::vector<Vector3> ring;
    // Twelve points 30 degrees apart, beginning at +z and going towards +x, which is clockwise
    // seen from above. Closing the spline adds the last arc, so the first point is not repeated.
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 3.14159265f / 6.0f;
        ring.push_back({20.0f * std::sin(a), 0.0f, 20.0f * std::cos(a)});
    }
    const Ref<Spline> spline = MakeSpline("Ring", ring);
    spline->SetClosed(true);
    auto travelled = [&](bool compensate) {
        const Ref<SplineFollower> follower = MakeFollower(spline, 10.0f);
        follower->SetClamping(ClampMode::Loop);
        follower->SetOffsetRadius(5.0f);
        follower->SetOffsetAngle(90.0f);  // to the left of clockwise travel: outwards
        follower->SetOffsetCompensation(compensate);
        // The first frame is left out of the measurement, so what it takes to put the follower in
        // its offset place does not count as distance.
        Frames(1);
        float path = 0.0f;
        Vector3 last = follower->transform()->position();
        // Adds up the steps between frames, 50 frames of 0.02 s. This measures the target's own
        // way through space, where absolutePosition would give the distance along the curve.
        for (int i = 0; i < 50; ++i) {
            Frames(1);
            path += Vector3::Distance(last, follower->transform()->position());
            last = follower->transform()->position();
        }
        Object::DestroyImmediate(follower->gameObject());
        return path;  // over 1 s
    };
    EXPECT_NEAR(travelled(false), 12.5f, 0.4f) << "uncompensated: 25 / 20 of the speed";
    // To keep the target at 10 m/s on the 25 m circle, the point on the curve has to slow down to
    // 10 * 20 / 25 = 8 m/s.
    EXPECT_NEAR(travelled(true), 10.0f, 0.3f);
}

TEST_F(FollowerTest, MotionConstraintsKeepFrozenAxes) {
    const Ref<Spline> ramp = MakeSpline("Ramp", {{0, 0, 0}, {0, 10, 50}, {0, 20, 100}});
    const Ref<SplineFollower> follower = MakeFollower(ramp, 0.0f);
    // Starts off the ramp at x = 5 and height 1 with a roll of 30 degrees. The frozen height and
    // roll must survive, while x, which is free, must go to the curve's 0.
    follower->transform()->SetPositionAndRotation({5, 1, 0}, Quaternion::Euler(0, 0, 30));
    follower->SetMotionConstraints(
        MotionConstraints(int(MotionConstraints::FreezePositionY) | int(MotionConstraints::FreezeRotationZ)));
    // 50 m along, the ramp is nearly 10 m high, so a height that was not frozen would be plain to
    // see.
    follower->SetAbsolutePosition(50.0f);
    const Vector3 at = follower->transform()->position();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.y, 1.0f, 1e-3f) << "height kept";
    EXPECT_NEAR(at.z, ramp->GetPointAtDistance(50.0f).z, 1e-3f);
    EXPECT_NEAR(follower->transform()->eulerAngles().z, 30.0f, 0.01f) << "roll kept";
    // Pitching up is a negative angle about X, here about -11.3 degrees for a rise of 1 in 5.
    // Euler angles may be reported as 348.7 instead, and DeltaAngle brings that back to the signed
    // value.
    EXPECT_GT(Mathf::DeltaAngle(0.0f, follower->transform()->eulerAngles().x), -20.0f);
    EXPECT_LT(Mathf::DeltaAngle(0.0f, follower->transform()->eulerAngles().x), -5.0f)
        << "pitched up the ramp";
}

TEST_F(FollowerTest, HandlersMayStopDisableOrDestroyTheFollower) {
    struct Case {
        const char* what;
        // A plain function pointer, so the handlers capture nothing and act on the follower they
        // are given.
        void (*handler)(Ref<SplineFollower>);
        int arrivals;  // in 3 frames of 20 m on a 10 m spline
    };
    // A frame covers 20 m on a 10 m road, so half of it is left over when the handler runs. Sent
    // back to the start, the follower uses that rest for a second lap, giving 2 arrivals a frame
    // and 6 in three. Placing it on the end it has just reached is no new arrival.
    const Case cases[] = {
        {"destroys it at once", [](Ref<SplineFollower> f) { Object::DestroyImmediate(f->gameObject()); }, 1},
        {"deactivates its object", [](Ref<SplineFollower> f) { f->gameObject()->SetActive(false); }, 1},
        {"disables it", [](Ref<SplineFollower> f) { f->SetEnabled(false); }, 1},
        {"puts it back on the end", [](Ref<SplineFollower> f) { f->SetAbsolutePosition(10.0f); }, 1},
        {"sends it back to the start: two laps a frame", [](Ref<SplineFollower> f) { f->SetToStart(); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        endsReached = 0;
        const Ref<SplineFollower> follower = MakeFollower(Straight("Short", 10.0f), 1000.0f);  // 20 m a frame
        // Added beside the fixture's counting listener, so both run on the same event.
        follower->OnEndReached.AddListener(c.handler);
        Frames(3);
        // Looks at the count alone, since in the first case the follower no longer exists by now.
        EXPECT_EQ(endsReached, c.arrivals);
    }
}
