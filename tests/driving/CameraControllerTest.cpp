/*
 * Checks how the vehicle camera controller chooses, switches and updates its view modes. Requests
 * from keys, buttons and method calls change requestedMode, and the next late step turns that into
 * activeMode: the old mode is disabled, the new one is enabled and reset, and then it is updated.
 * Spy modes write these calls to a shared list, so a test can compare the exact order. Settings,
 * overrides and the starting mode are put in place before Enable, which initialises the modes and
 * acquires the target. The later tests cover the locked view, the hand-over from the roadside
 * view, the role interfaces and the camera buttons.
 */
#include <cmath>
#include <set>

#include "CameraRigFixture.h"
#include "driving/ControlsWindow.h"
#include "driving/UIButtons.h"
#include "engine/core/Time.h"

namespace Orvex {
namespace {

using Mode = NewVehicleCameraController::Mode;

// Adds nothing to the rig fixture; it gives these tests a suite name of their own.
class CameraControllerTest : public CameraRigTest {};

TEST_F(CameraControllerTest, NextCameraModeCyclesToTheNextAllowedModeInTheNextLateStep) {
    struct Case {
        Mode from;
        std::set<Mode> disallowed;
        Mode expected;
        const char* why;
    };
    // The rows follow the order of the mode list. From Locked with Special and TouchOrbit barred,
    // the search passes the end of the list, skips the first entry and stops at LookAt. With
    // everything barred it comes round to Roof and stays there.
    const Case cases[] = {
        {Mode::TouchOrbit, {}, Mode::LookAt, "steps to the next index"},
        {Mode::Special, {}, Mode::TouchOrbit, "wraps from the last mode to the first"},
        {Mode::TouchOrbit,
         {Mode::LookAt, Mode::SmoothFollow1},
         Mode::SmoothFollow2,
         "skips modes not allowed"},
        {Mode::Locked, {Mode::Special, Mode::TouchOrbit}, Mode::LookAt, "skips across the wrap"},
        {Mode::Roof,
         {Mode::TouchOrbit, Mode::LookAt, Mode::SmoothFollow1, Mode::SmoothFollow2, Mode::Roof, Mode::Driver,
          Mode::Wheel, Mode::Locked, Mode::Special},
         Mode::Roof,
         "with none allowed the mode stays after one round"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Rebuilds the rig for each row, so modes barred in one row are allowed again in the next.
        // The test framework has already called SetUp once and calls TearDown at the end, so the
        // pairs still match.
        TearDown();
        SetUp();
        controller->requestedMode = c.from;
        for (Mode m : c.disallowed) controller->ModeAt(m).allowed = false;
        Enable();
        Frames(1);
        // Drops what was logged while enabling, so a mode line found later comes from the switch
        // under test.
        logs.clear();
        controller->NextCameraMode();
        EXPECT_EQ(controller->requestedMode, c.expected);
        EXPECT_EQ(controller->activeMode(), c.from) << "the switch waits for the late step";
        Frames(1);
        EXPECT_EQ(controller->activeMode(), c.expected);
        const std::string line =
            "CAMERA MODE: " + std::string(NewVehicleCameraController::ModeName(c.expected));
        // The line must appear when the mode changed and must be absent when it stayed, as in the
        // last row.
        EXPECT_EQ(Logged(line), c.expected != c.from);
    }
}

TEST_F(CameraControllerTest, TheChangeKeyBeatsHotKeysAndTheLastHotKeyWins) {
    struct Case {
        std::vector<KeyCode> keys;
        Mode expected;
        const char* why;
    };
    // In the last row Alpha8 is fed first and its mode still wins. The order of the mode list
    // decides, not the order of the key presses.
    const Case cases[] = {
        {{KeyCode::C}, Mode::LookAt, "the change key cycles"},
        {{KeyCode::Alpha6}, Mode::Driver, "a hot key selects its mode"},
        {{KeyCode::C, KeyCode::Alpha6}, Mode::LookAt, "the change key with a hot key cycles and ignores it"},
        {{KeyCode::Alpha8, KeyCode::Alpha6}, Mode::Locked, "of two hot keys the later mode in the list wins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        controller->driver.hotKey = KeyCode::Alpha6;
        controller->locked.hotKey = KeyCode::Alpha8;
        Enable();
        Frames(1);
        // Keys are held for just the one frame. Releasing them afterwards keeps them from counting
        // as pressed in the next row.
        for (KeyCode key : c.keys) Input::FeedKey(key, true);
        Frames(1);
        for (KeyCode key : c.keys) Input::FeedKey(key, false);
        EXPECT_EQ(controller->requestedMode, c.expected);
        EXPECT_EQ(controller->activeMode(), c.expected) << "keys are read in the late step that switches";
    }
}

TEST_F(CameraControllerTest, SwitchesOncePerFrameDisablingTheOldModeBeforeEnablingAndResettingTheNew) {
    // The spies go in before Enable, since that is when the modes are initialised. Roof is
    // installed after Driver here but initialised before it, which shows that the list order
    // counts.
    controller->OverrideMode(Mode::TouchOrbit, std::make_shared<SpyMode>("orbit", calls));
    controller->OverrideMode(Mode::Driver, std::make_shared<SpyMode>("driver", calls));
    controller->OverrideMode(Mode::Roof, std::make_shared<SpyMode>("roof", calls));
    Enable();
    EXPECT_EQ(calls, (std::vector<std::string>{"orbit.Initialize", "roof.Initialize", "driver.Initialize",
                                               "orbit.Reset", "orbit.enable", "orbit.Reset"}))
        << "every mode is initialised in list order, the target acquired (a reset), then the mode enabled";
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"orbit.update"}));
    calls.clear();
    controller->SetMode("Driver");
    // Two requests in one frame leave the last one standing. The driver spy gets no call at all,
    // neither enable nor disable, because the late step looks only at the final request.
    controller->SetMode("Roof");
    controller->SetMode("Cab");  // not a mode: ignored
    EXPECT_EQ(controller->requestedMode, Mode::Roof);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"orbit.disable", "roof.enable", "roof.Reset", "roof.update"}));
    calls.clear();
    // Deactivating the rig object also has to disable the active mode, so that it is not left
    // running without its controller.
    rigObject->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"roof.disable"}));
}

TEST_F(CameraControllerTest, ADisabledControllerNeitherCyclesNorResets) {
    controller->OverrideMode(Mode::TouchOrbit, std::make_shared<SpyMode>("orbit", calls));
    Enable();
    Frames(1);
    controller->SetEnabled(false);
    // Calls caused by the disabling itself are dropped, so an empty list means that the two
    // requests below did nothing.
    calls.clear();
    controller->NextCameraMode();
    controller->ResetCamera();
    EXPECT_EQ(controller->requestedMode, Mode::TouchOrbit);
    EXPECT_TRUE(calls.empty());
    controller->SetEnabled(true);
    calls.clear();
    controller->ResetCamera();
    EXPECT_EQ(calls, (std::vector<std::string>{"orbit.Reset"}));
}

TEST_F(CameraControllerTest, ANewTargetIsAcquiredInTheNextLateStep) {
    controller->OverrideMode(Mode::TouchOrbit, std::make_shared<SpyMode>("orbit", calls));
    Enable();
    Frames(1);
    struct Case {
        bool viewConfig;
        bool lookAtPoint;
        bool expectLookAtPoint;
        const char* why;
    };
    // All three rows run on one controller without a rebuild, so each row is a real change of
    // target for a camera that is already following something.
    const Case cases[] = {
        {true, true, true, "a truck with a look-at point is followed at that point"},
        {true, false, false, "a truck without a look-at point keeps its own transform"},
        {false, false, false, "a plain transform is followed as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ref<GameObject> other = GameObject::Create("Preview Truck");
        const Ref<Transform> point = GameObject::Create("Point", other->transform())->transform();
        // A config with an empty look-at point is a case of its own: the controller must keep the
        // truck's transform and not take over the null.
        if (c.viewConfig)
            other->AddComponent<VehicleViewConfig>()->lookAtPoint = c.lookAtPoint ? point : nullptr;
        controller->target = other->transform();
        calls.clear();
        Frames(1);
        // Acquiring may replace the target with the look-at point. That replacement must not count
        // as another new target, or the camera would be reset again in the next frame.
        EXPECT_EQ(controller->target, c.expectLookAtPoint ? point : other->transform());
        EXPECT_EQ(calls, (std::vector<std::string>{"orbit.Reset", "orbit.update"}));
        calls.clear();
        Frames(1);
        EXPECT_EQ(calls, (std::vector<std::string>{"orbit.update"})) << "acquired once, not every frame";
    }
}

TEST_F(CameraControllerTest, ModesGetTheUnscaledFrameTimeOnlyWhenAskedTo) {
    for (const bool unscaled : {true, false}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        TearDown();
        SetUp();
        const auto spy = std::make_shared<SpyMode>("orbit", calls);
        controller->OverrideMode(Mode::TouchOrbit, spy);
        controller->useUnscaledTime = unscaled;
        Enable();
        Time::SetTimeScale(0.25f);
        Frames(2);
        // At a time scale of 0.25 the scaled mode sees a quarter of Dt, while the unscaled one
        // still sees the full Dt.
        EXPECT_FLOAT_EQ(spy->lastDeltaTime, unscaled ? Dt : Dt * 0.25f);
        // The time scale is global, so it is put back before the next round or test uses it.
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(CameraControllerTest, TheLockedViewClosesASixthOfTheGapEachFrameAndTurnsAtOnce) {
    controller->requestedMode = Mode::Locked;
    Enable();
    const Vector3 start = rig()->position();
    const Vector3 spot{30.0f, 4.0f, -12.0f};
    const Vector3 offset{0.0f, 1.0f, 2.0f};
    const Quaternion turn = Quaternion::Euler(15.0f, 120.0f, 0.0f);
    controller->locked.SetPositionAndRotation(spot, turn);
    controller->SetLockedOffset(offset);
    EXPECT_TRUE(Logged("<color=green>SetPositionAndRotation</color>"));
    // The offset is added along the world axes and is not turned with the view: (30, 4, -12) + (0,
    // 1, 2) = (30, 5, -10).
    const Vector3 goal = spot + offset;
    for (int n = 1; n <= 12; ++n) {
        Frames(1);
        // Each frame keeps 5/6 of the remaining distance, so a gap of 60 becomes 50, then about
        // 41.7, and after 12 frames about 11 % of the start is left. The rotation gets no such
        // easing and must match from the first frame.
        const float expected = Vector3::Distance(start, goal) * std::pow(5.0f / 6.0f, float(n));
        EXPECT_NEAR(Vector3::Distance(rig()->position(), goal), expected, 1e-3f) << "frame " << n;
        EXPECT_LT(Quaternion::Angle(rig()->rotation(), turn), 0.01f);
    }
}

TEST_F(CameraControllerTest, AFarRoadsideViewHandsOverToTheOrbitAndComesBackNearWhereTheTruckWas) {
    controller->requestedMode = Mode::LookAt;
    // With collisions off, the distances below come from the modes alone.
    controller->cameraCollisions = false;
    Enable();
    Frames(2);
    // A jump of 80 m passes the 70 m limit in one step. The frame after it must already request
    // the orbit and mark the hand-over as running.
    truckObject->transform()->SetPosition({0.0f, 0.0f, 80.0f});
    Frames(1);
    EXPECT_EQ(controller->requestedMode, Mode::TouchOrbit) << "more than 70 m away the orbit takes over";
    EXPECT_TRUE(controller->LookAtHandOverRunning());
    Frames(3);
    EXPECT_EQ(controller->activeMode(), Mode::LookAt) << "the rig came within 15 m of where the truck was";
    EXPECT_FALSE(controller->LookAtHandOverRunning());
    // From here the view is fixed. The rig may turn, but 30 more frames must not move it by more
    // than a centimetre.
    const Vector3 placed = rig()->position();
    EXPECT_LT(Vector3::Distance(placed, {0.0f, 2.0f, 80.0f}), 15.0f);
    Frames(30);
    EXPECT_LT(Vector3::Distance(rig()->position(), placed), 0.01f)
        << "the roadside view stays where it was put";
}

TEST_F(CameraControllerTest, TheHandOverEndsOnAModeChangeItDidNotMakeAndOnAReset) {
    for (const bool byReset : {false, true}) {
        SCOPED_TRACE(byReset ? "ended by ResetCamera" : "ended by the player's mode");
        TearDown();
        SetUp();
        controller->requestedMode = Mode::LookAt;
        controller->cameraCollisions = false;
        // An orbit held 30 m out never comes within 15 m of the truck, so the hand-over waits.
        controller->touchOrbit.distance = controller->touchOrbit.minDistance = 30.0f;
        Enable();
        Frames(2);
        truckObject->transform()->SetPosition({0.0f, 0.0f, 80.0f});
        Frames(3);
        ASSERT_TRUE(controller->LookAtHandOverRunning());
        if (byReset) {
            controller->ResetCamera();
        } else {
            controller->SetMode("SmoothFollow1");
        }
        // The hand-over notices the reset or the foreign mode request in the late step, so one
        // frame has to pass before the check.
        Frames(1);
        EXPECT_FALSE(controller->LookAtHandOverRunning());
        // The mode is read rather than named because the two rounds may end in different ones.
        // What matters is that it does not change afterwards.
        const Mode kept = controller->requestedMode;
        // At 5 m the orbit brings the rig inside the 15 m limit, the very condition that would
        // finish a hand-over. If it were still running, the mode would jump to LookAt within these
        // 120 frames.
        controller->touchOrbit.distance = controller->touchOrbit.minDistance = 5.0f;
        Frames(120);
        EXPECT_EQ(controller->requestedMode, kept) << "no late switch to the roadside view";
    }
}

TEST_F(CameraControllerTest, TheRoleMembersReachTheControllerAndItsModes) {
    Enable();
    CameraModeRole& role = *controller;
    role.SetMode("Wheel");
    // No frame has run since SetMode, so the role reports the requested mode at once, before the
    // switch has taken place.
    EXPECT_EQ(role.mode(), int(Mode::Wheel));
    EXPECT_EQ(role.modeName(), "Wheel");
    role.SetFieldOfView(33.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 33.0f);
    VehicleCameraRole& speeds = *controller;
    speeds.SetTouchOrbitSpeeds(7.0f, 3.0f);
    // The touch speed is kept in two fields, and the setter has to write both. The mouse speeds
    // are separate values and must stay as they were.
    EXPECT_EQ(controller->touchOrbit._horizontalSpeed, 7.0f);
    EXPECT_EQ(controller->touchOrbit.horizontalSpeed, 7.0f);
    EXPECT_EQ(controller->touchOrbit._verticalSpeed, 3.0f);
    EXPECT_EQ(speeds.MouseOrbitHorizontalSpeed(), 5.0f);
    EXPECT_EQ(speeds.MouseOrbitVerticalSpeed(), 2.5f);
    EXPECT_EQ(NewVehicleCameraController::Instance(), controller);
}

// The cab panel's camera button (with the rig taken at activation) and the controls window both
// step to the next allowed mode.
TEST_F(CameraControllerTest, TheCameraButtonsStepToTheNextMode) {
    controller->requestedMode = Mode::TouchOrbit;
    controller->lookAt.allowed = false;
    Enable();
    Frames(1);
    const Ref<GameObject> controls = GameObject::Create("Controller");
    const Ref<UIButtons> buttons = controls->AddComponent<UIButtons>();
    const Ref<ControlsWindow> window = controls->AddComponent<ControlsWindow>();
    // The panel takes its camera controller from the manager in Enabled(). Before that a click
    // finds no controller and must pass without effect.
    buttons->CameraClick();
    EXPECT_EQ(controller->requestedMode, Mode::TouchOrbit) << "no rig before the activation";
    buttons->Enabled();
    EXPECT_EQ(buttons->cameraController, manager->cameraController);
    buttons->CameraClick();
    EXPECT_EQ(controller->requestedMode, Mode::SmoothFollow1);
    // No frame runs between the two clicks, so the second one steps on from the requested
    // SmoothFollow1 and not from the active TouchOrbit. The late step then goes straight to
    // SmoothFollow2.
    window->NextCameraMode();
    EXPECT_EQ(controller->requestedMode, Mode::SmoothFollow2);
    Frames(1);
    EXPECT_EQ(controller->activeMode(), Mode::SmoothFollow2);
}

}  // namespace
}  // namespace Orvex
