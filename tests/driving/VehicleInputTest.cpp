/*
 * Checks how the driver's controls become throttle, brake, steer and handbrake, and what of that
 * reaches the physics. Most tests spawn a truck, set the pressed flags or feed keys, a pad or
 * sensors, and run a counted number of frames. They then compare the input's fields with rates
 * multiplied by the frame time. The values in standardInput are checked apart from the fields,
 * since the two may differ, as with the handbrake on. Other tests call the steering and tilt
 * calculations directly, or follow the stop routine through its handle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "driving/VehicleInputRoleLink.h"
#include "engine/device/SystemInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "tests/driving/InputFixture.h"

namespace Orvex {
namespace {

namespace Bus = VehiclePhysics::Bus;
using VehicleType = VehicleController::VehicleType;
using Control = Enums::Control;
constexpr float Frame = 1.0f / 60.0f;

// Each scheme cell from throttle 0.5 and steer 0.25, with the throttle pedal and the right steering
// button held, the joystick at +0.5 and the wheel at 0.4, in neutral (so the auto throttle reads 0).
TEST_F(InputTest, SchemeCellsShapeThrottleAndSteer) {
    // One frame of each rate: the throttle goes from 0.5 to 0.667 at 10 a second, and the steer
    // from 0.25 to 0.283 for a truck, 0.306 for a car and 0.333 with the truck's joystick at half.
    const float ramp = 0.5f + 10.0f * Frame;
    const float truckSteer = 0.25f + 2.0f * Frame;
    const float carSteer = 0.25f + 3.33f * Frame;
    const float joystickTruck = 0.25f + 0.5f * 2.0f * 5.0f * Frame;
    // Orientation 1 is portrait and 2 is landscape. A cell either ramps the throttle, sets it to
    // 1, takes it from the auto throttle or leaves it alone, and the wheel and tilt cells replace
    // the old steer instead of moving it.
    struct Case {
        VehicleType kind;
        int orientation;
        Control control;
        float throttle, steer;
        const char* why;
    } cases[] = {
        {VehicleType::TRUCK, 1, Control::Buttons, 0.0f, truckSteer, "truck portrait buttons: auto throttle"},
        {VehicleType::TRUCK, 1, Control::SteeringWheel, ramp, 0.4f, "truck portrait wheel"},
        {VehicleType::TRUCK, 1, Control::Tilt, ramp, 0.0f, "truck portrait tilt: no sensor, straight"},
        {VehicleType::TRUCK, 1, Control::Joystick, ramp, joystickTruck, "truck portrait joystick"},
        {VehicleType::CAR, 1, Control::Buttons, 0.0f, carSteer, "car portrait buttons: auto throttle"},
        {VehicleType::CAR, 1, Control::SteeringWheel, 1.0f, 0.4f, "car portrait wheel: set"},
        {VehicleType::CAR, 1, Control::Tilt, 1.0f, 0.0f, "car portrait tilt: set"},
        {VehicleType::CAR, 1, Control::Joystick, 1.0f, carSteer, "car portrait joystick"},
        {VehicleType::TRUCK, 2, Control::Buttons, ramp, truckSteer, "truck landscape buttons"},
        {VehicleType::TRUCK, 2, Control::SteeringWheel, ramp, 0.4f, "truck landscape wheel"},
        {VehicleType::TRUCK, 2, Control::Tilt, ramp, 0.0f, "truck landscape tilt"},
        {VehicleType::TRUCK, 2, Control::Joystick, 0.5f, 0.25f, "truck landscape joystick: nothing"},
        {VehicleType::CAR, 2, Control::Buttons, 1.0f, carSteer, "car landscape buttons: pedal gives 1"},
        {VehicleType::CAR, 2, Control::SteeringWheel, 1.0f, 0.4f, "car landscape wheel"},
        {VehicleType::CAR, 2, Control::Tilt, ramp, 0.0f, "car landscape tilt: ramp"},
        {VehicleType::CAR, 2, Control::Joystick, 0.5f, 0.25f, "car landscape joystick: nothing"},
        {VehicleType::BUS, 1, Control::Buttons, 0.5f, 0.25f, "a bus runs no scheme step"},
        {VehicleType::TRUCK, 3, Control::Buttons, 0.5f, 0.25f, "an unknown orientation runs none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        // Set before the spawn, so the controls already come up in this orientation.
        Prefs::SetOrientation(c.orientation);
        Spawn({.type = c.kind});
        input->control = c.control;
        // Spawn has run a frame of its own, so the starting values are written after it and
        // exactly one frame is measured.
        input->throttle = 0.5f;
        input->steer = 0.25f;
        input->ThrottlePressed = true;
        input->SteerRightPressed = true;
        input->JoystickHorizontal = 0.5f;
        input->wheelAngle = 0.4f;
        Frames(1);
        EXPECT_NEAR(input->throttle, c.throttle, 1e-4f);
        EXPECT_NEAR(input->steer, c.steer, 1e-4f);
        EXPECT_FLOAT_EQ(input->brake, 0.0f);
        EXPECT_NEAR(this->input->standardInput->externalSteer(), c.steer, 1e-4f) << "written every frame";
    }
}

// ProcessTruckSteeringValue leaves the rate and the target it chose in fields, so both are checked
// beside the result. Steering left from 0 uses 2 + 3.5 = 5.5 a second, or 0.092 in one frame. Once
// released, the rate is the curve at speed / 150 times 0.7: at 75 km/h 1.5 x 0.7 = 1.05, which
// takes 0.5 to 0.4825.
TEST_F(InputTest, TruckSteeringRatesAndRelease) {
    Spawn();
    input->releaseCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f);
    struct Case {
        float value;
        bool right, left;
        float speed;
        float rate;
        float target;
        const char* why;
    } cases[] = {
        {0.0f, false, true, 0.0f, 2.0f + 3.5f, -1.0f, "0 counts as positive: left adds the centre rate"},
        {0.0f, true, false, 0.0f, 2.0f, 1.0f, "right from 0 uses the move rate"},
        {0.3f, true, true, 0.0f, 2.0f, 0.3f, "both held keep the value"},
        {0.5f, false, false, 200.0f, 2.0f * 0.7f, 0.0f, "released above 150 km/h: the curve at 1"},
        {0.5f, false, false, 75.0f, 1.5f * 0.7f, 0.0f, "released at half of 150 km/h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Written directly and used at once; no frame runs that could replace it with the truck's
        // real speed.
        input->_speed = c.speed;
        const float result = input->ProcessTruckSteeringValue(c.value, c.right, c.left, 2.0f, 3.5f);
        EXPECT_FLOAT_EQ(input->_steeringRate, c.rate);
        EXPECT_FLOAT_EQ(input->_steeringTarget, c.target);
        EXPECT_NEAR(result, Mathf::MoveTowards(c.value, c.target, c.rate * Frame), 1e-6f);
    }
}

// Steering against the current side starts from 0 in the same step: from 0.6 to the left gives
// -3.33 / 60 = -0.056, not 0.544. A released wheel has no such jump, and with both buttons held it
// stays where it is.
TEST_F(InputTest, CarSteeringDropsToZeroBeforeCrossing) {
    Spawn({.type = VehicleType::CAR});
    EXPECT_NEAR(input->ProcessCarSteeringValue(0.6f, true, false), -3.33f * Frame, 1e-6f);
    EXPECT_NEAR(input->ProcessCarSteeringValue(-0.6f, false, true), 3.33f * Frame, 1e-6f);
    EXPECT_FLOAT_EQ(input->ProcessCarSteeringValue(0.6f, true, true), 0.6f);
    EXPECT_NEAR(input->ProcessCarSteeringValue(0.6f, false, false), 0.6f - 3.33f * Frame, 1e-6f);
}

TEST_F(InputTest, TiltAngleNullZoneAndSensors) {
    Spawn();
    // The angle compares the sideways part of gravity with what remains in the y-z plane: equal
    // parts give 45 degrees. With nothing in that plane the result is 0 and not 90.
    struct Angle {
        Vector3 g;
        float degrees;
    } angles[] = {{{0.0f, -1.0f, 0.0f}, 0.0f},
                  {{0.5f, -0.5f, 0.0f}, 45.0f},
                  {{-0.5f, -0.5f, 0.0f}, -45.0f},
                  {{1.0f, 0.0f, 0.0f}, 0.0f}};  // nothing left in the y-z plane
    for (const Angle& a : angles) EXPECT_NEAR(VehicleInput::ComputeTiltAngle(a.g), a.degrees, 1e-3f) << a.g.x;

    input->steeringNullZone = 0.1f;
    EXPECT_FLOAT_EQ(input->NullZone(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(input->NullZone(0.05f), 0.0f);
    // The range beyond the null zone is stretched back to 0..1: (0.55 - 0.1) / 0.9 = 0.5.
    EXPECT_FLOAT_EQ(input->NullZone(0.55f), 0.5f);
    EXPECT_FLOAT_EQ(input->NullZone(2.0f), 1.0f);
    // Here the stretch would divide by 1 - 1 = 0, so this case needs an answer of its own.
    input->steeringNullZone = 1.0f;
    EXPECT_FLOAT_EQ(input->NullZone(1.0f), 0.0f) << "a null zone of 1 gives no tilt steering";

    // A gyroscope reporting gravity 45 degrees to the left steers fully left at the default 30.
    input->steeringNullZone = 0.1f;
    input->control = Control::Tilt;
    SystemInfo::ReportSensors(true, true);
    // The first frame only enables the gyroscope, so the reading is fed after it and used in the
    // second one.
    Frames(1);  // switches the gyroscope on; readings arrive from then on
    Input::FeedGyroscope(Quaternion::identity, {-0.5f, -0.5f, 0.0f}, {}, {});
    Frames(1);
    EXPECT_TRUE(Input::Gyro().enabled);
    EXPECT_NEAR(input->_angle, -45.0f, 1e-3f);
    // 45 degrees is beyond the 30 that mean full steering, so the value is clamped to -1.
    EXPECT_FLOAT_EQ(input->steer, -1.0f);
    // Without a gyroscope the accelerometer is low-passed toward its reading.
    SystemInfo::ReportSensors(false, true);
    // The filter starts from straight down and moves 7 / 60 of the way to the reading in one
    // frame, so x goes from 0 to 0.117.
    input->_acceleration = {0.0f, -1.0f, 0.0f};
    Input::FeedAcceleration({1.0f, -1.0f, 0.0f});
    const Vector3 filtered = input->GetAcceleration();
    EXPECT_NEAR(filtered.x, 7.0f * Frame, 1e-5f);
    SystemInfo::ReportSensors(false, false);
    EXPECT_FLOAT_EQ(input->GetAcceleration().y, -1.0f) << "no sensor reads straight down";
}

TEST_F(InputTest, SensitivitySetsTruckRatesOnly) {
    Spawn();
    // Higher sensitivity steers faster and needs less tilt. The centre rate is not a straight
    // line: at 0.5 it is 0.7, above the 0.55 halfway between its ends. The 0.5 row has to stay
    // last, because the car check below expects the 0.7 it leaves behind.
    struct Case {
        float s, move, centre, tilt;
    } cases[] = {{1.0f, 3.0f, 1.0f, 10.0f}, {0.0f, 1.0f, 0.1f, 50.0f}, {0.5f, 2.0f, 0.7f, 30.0f}};
    for (const Case& c : cases) {
        input->SetSensitivity(c.s);
        EXPECT_FLOAT_EQ(input->steerMoveRate, c.move) << c.s;
        EXPECT_FLOAT_EQ(input->steerCenterRate, c.centre) << c.s;
        EXPECT_FLOAT_EQ(input->maxTiltAngle, c.tilt) << c.s;
    }
    // Changing the type on the live controller is enough; the sensitivity is still stored for a
    // car.
    controller->vehicleType = VehicleType::CAR;
    input->SetSensitivity(0.9f);
    EXPECT_FLOAT_EQ(input->_sensitivity, 0.9f);
    EXPECT_FLOAT_EQ(input->steerCenterRate, 0.7f) << "a car keeps its rates";
}

// In drive with the brake up the portrait Buttons scheme gives full throttle; every brake the
// player can press (pedal, key, pad trigger) takes it away while the brake rises.
TEST_F(InputTest, AutoThrottleYieldsToEveryBrake) {
    Spawn();
    input->control = Control::Buttons;
    StartEngine();
    SetSpeedKph(12.0f);  // rolling, so drive engages a gear at once
    vehicle->bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear, Bus::AutomaticGearValue::Drive);
    // Waits up to two seconds for a gear, because the auto throttle reads 0 in neutral and the
    // test would then prove nothing.
    for (int i = 0; i < 120 && controller->vehicleToolkit->engagedGear() == 0; ++i) Frames(1);
    ASSERT_NE(controller->vehicleToolkit->engagedGear(), 0);
    // One more frame, so the input runs with the gear already engaged.
    Frames(1);
    EXPECT_FLOAT_EQ(input->throttle, 1.0f) << "gear engaged, brake up";

    enum class Brake { Pedal, Key, Pad };
    for (Brake how : {Brake::Pedal, Brake::Key, Brake::Pad}) {
        SCOPED_TRACE(int(how));
        // Starts each way of braking with the brake up, whatever the previous one left of its
        // ramp.
        input->brake = 0.0f;
        if (how == Brake::Pedal) input->BrakePressed = true;
        if (how == Brake::Key) Input::FeedKey(KeyCode::S, true);
        if (how == Brake::Pad) {
            Input::SetJoystickNames({"pad"});
            Input::FeedJoystickAxis(8, 0.5f);  // GamePad9, the left trigger
        }
        Frames(1);
        EXPECT_FLOAT_EQ(input->throttle, 0.0f);
        // The trigger is analogue and sets the brake to its own value at once; the pedal and the
        // key raise it by 10 / 60 = 0.167 in the first frame.
        EXPECT_NEAR(input->brake, how == Brake::Pad ? 0.5f : 10.0f * Frame, 1e-5f);
        input->BrakePressed = false;
        Input::FeedKey(KeyCode::S, false);
        Input::FeedJoystickAxis(8, 0.0f);
        Input::SetJoystickNames({});
        Frames(1);
    }
}

TEST_F(InputTest, GamePadAxesInversionAndAbsence) {
    Spawn();
    // In this scheme the steer follows the wheel's angle, which is kept at 0 below, so any steer
    // comes from the pad.
    input->control = Control::SteeringWheel;
    // An empty axis name selects the default axis. An unknown name switches off the steer alone:
    // the throttle in the last row still reads 0.6.
    struct Case {
        bool connected;
        bool invertSteer;
        std::string steerAxis;
        float pad;  // fed on joystick axis 2 (GamePad3) and 9 (GamePad10)
        float throttle, steer;
        const char* why;
    } cases[] = {
        {true, false, "", 0.6f, 0.6f, 0.6f, "default axes"},
        {true, true, "", 0.6f, 0.6f, -0.6f, "inverted steer"},
        {true, false, "", 0.04f, 0.0f, 0.0f, "inside the dead zone"},
        {false, false, "", 0.6f, 0.0f, 0.0f, "no controller connected"},
        {true, false, "NoSuchAxis", 0.6f, 0.6f, 0.0f, "a missing axis takes no part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Prefs::SetGamePadAxisInverted("Steer", c.invertSteer);
        Prefs::SetGamePadAxis("Steer", c.steerAxis);
        // The two preferences above take effect only when the axes are read again.
        input->UpdateAxis();
        EXPECT_EQ(input->_gamePadSteerSet, c.steerAxis.empty());
        Input::SetJoystickNames(c.connected ? std::vector<std::string>{"pad"} : std::vector<std::string>{});
        Input::FeedJoystickAxis(2, c.pad);
        Input::FeedJoystickAxis(9, c.pad);
        // Cleared in each row, so a value from the row before cannot pass for a reading of the
        // pad.
        input->throttle = input->steer = input->wheelAngle = 0.0f;
        Frames(1);
        EXPECT_NEAR(input->throttle, c.throttle, 1e-5f);
        EXPECT_NEAR(input->steer, c.steer, 1e-5f);
    }
}

TEST_F(InputTest, TruckStepFrictionAndRetarder) {
    Spawn();
    input->control = Control::SteeringWheel;
    // False selects automatic gears. In neutral the engine then keeps the controller's friction,
    // with the throttle pressed or released; with manual gears and the throttle pressed it gets
    // 1200.
    Prefs::SetGearMode(false);
    input->ThrottlePressed = true;
    Frames(1);
    EXPECT_FLOAT_EQ(vehicle->engine().frictionTorque(), controller->friction) << "neutral, automatic";
    input->ThrottlePressed = false;
    // The field is cleared along with the flag, so the next frame sees a fully released throttle
    // and no remainder of the ramp.
    input->throttle = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(vehicle->engine().frictionTorque(), controller->friction) << "released in neutral";
    Prefs::SetGearMode(true);
    input->ThrottlePressed = true;
    Frames(1);
    EXPECT_FLOAT_EQ(vehicle->engine().frictionTorque(), 1200.0f) << "manual gears";

    // The chosen level stays at 3 from here on. What reaches the bus is 0 while the throttle is
    // applied or cruise control is on, and 3 otherwise.
    input->retarderInput = 3;
    Frames(1);
    EXPECT_FLOAT_EQ(Bus(Bus::InputChannel, Bus::Input::Retarder), 0.0f) << "throttle applied";
    input->ThrottlePressed = false;
    input->throttle = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(Bus(Bus::InputChannel, Bus::Input::Retarder), 3.0f);
    vehicle->speedControl().SetCruiseControl(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Bus(Bus::InputChannel, Bus::Input::Retarder), 0.0f) << "cruise control on";
}

TEST_F(InputTest, HandbrakeCutAndBrakeLightsAndTurningSound) {
    Spawn();
    input->control = Control::Buttons;
    StartEngine();
    SetSpeedKph(12.0f);  // rolling, so drive engages a gear at once
    vehicle->bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear, Bus::AutomaticGearValue::Drive);
    // The auto throttle needs an engaged gear, so this waits up to two seconds for one.
    for (int i = 0; i < 120 && controller->gear == 0; ++i) Frames(1);
    input->handbrake = 1.0f;
    Frames(2);
    // The handbrake takes the throttle away on its path to the physics only, so full throttle is
    // there again once the brake is released.
    EXPECT_FLOAT_EQ(input->throttle, 1.0f) << "the field keeps its value";
    EXPECT_FLOAT_EQ(input->standardInput->externalThrottle(), 0.0f) << "the physics sees no throttle";
    EXPECT_FLOAT_EQ(input->standardInput->externalHandbrake(), 1.0f);
    input->handbrake = 0.0f;

    // Brake lights follow the brake once per change; the brake time counts while braking.
    Ref<GameObject> rear = GameObject::Create("Rear", truck->transform());
    buttons->brakeProjector = rear;
    // Hidden first, so that it is the braking which has to show it.
    rear->SetActive(false);
    input->BrakePressed = true;
    Frames(3);
    EXPECT_TRUE(rear->activeSelf());
    EXPECT_NEAR(input->brakeTime, 3.0f * Frame, 1e-4f);
    input->BrakePressed = false;
    // The brake comes up over several frames; the frame after the loop lets the lights and the
    // brake time react to 0.
    for (int i = 0; i < 10 && input->brake > 0.0f; ++i) Frames(1);
    Frames(1);
    EXPECT_FALSE(rear->activeSelf());
    EXPECT_FLOAT_EQ(input->brakeTime, 0.0f);

    // Turning at walking pace plays the sound; a still wheel stops it and keeps its position.
    input->control = Control::SteeringWheel;
    SetSpeedKph(0.0f);
    // The jump from 0 to 0.5 counts as turning in the first frame. In the second the angle is
    // unchanged, so the wheel is still and the sound stops.
    input->wheelAngle = 0.5f;
    Frames(1);
    EXPECT_TRUE(turning->isPlaying());
    Frames(1);
    EXPECT_FALSE(turning->isPlaying());
}

TEST_F(InputTest, HidingReleasesEverythingAndShowingWritesAgain) {
    Spawn();
    input->control = Control::SteeringWheel;
    input->ThrottlePressed = true;
    input->wheelAngle = 0.5f;
    // Five frames raise the throttle well above 0, so the zeros after hiding are a real change.
    Frames(5);
    ASSERT_GT(input->throttle, 0.0f);
    // Hiding writes the released values itself, before any frame. The handbrake goes to 1, so a
    // truck without controls is held.
    input->SetControlsVisibility(false);
    EXPECT_TRUE(input->disableControls);
    EXPECT_FLOAT_EQ(input->throttle, 0.0f);
    EXPECT_FLOAT_EQ(input->steer, 0.0f);
    EXPECT_FLOAT_EQ(input->standardInput->externalThrottle(), 0.0f);
    EXPECT_FLOAT_EQ(input->standardInput->externalHandbrake(), 1.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(input->throttle, 0.0f) << "nothing runs while hidden";
    EXPECT_FLOAT_EQ(input->GetComponent<VehicleInputRoleLink>()->handbrake(), 1.0f);
    input->SetControlsVisibility(true);
    // The test does not press the pedal again: the flag set before hiding still holds and the ramp
    // starts anew from 0.
    Frames(1);
    EXPECT_GT(input->throttle, 0.0f);
    EXPECT_FLOAT_EQ(input->GetComponent<VehicleInputRoleLink>()->handbrake(), 0.0f);
}

// The stop routine brakes fully while the truck moves against the chosen way, then selects it; its
// handle reads empty however it ended.
TEST_F(InputTest, NaturalStopBrakesThenSelectsAndClearsItsHandle) {
    Spawn();
    SetSpeedKph(20.0f);
    bool completed = false;
    // StartCoroutine runs the routine up to its first wait, so full braking is in force before any
    // frame. Reverse is against the forward roll, which is why the truck has to stop first.
    input->stopVehicleRoutine =
        input->StartCoroutine(input->NaturallyStopVehicle("R", [&] { completed = true; }));
    EXPECT_TRUE(input->stopVehicleRoutine);
    EXPECT_FLOAT_EQ(input->brake, 1.0f);
    EXPECT_FLOAT_EQ(input->standardInput->externalBrake(), 1.0f);
    // Allows ten seconds for the stop; the handle turning empty is the sign that the routine has
    // ended.
    for (int i = 0; i < 600 && input->stopVehicleRoutine; ++i) Frames(1);
    EXPECT_FALSE(input->stopVehicleRoutine);
    EXPECT_TRUE(completed);
    EXPECT_LE(controller->vehicleToolkit->speedInKph(), 0.5f);
    EXPECT_TRUE(buttons->isReverse);

    // Already moving the chosen way: selects in its first step.
    SetSpeedKph(20.0f);
    // The routine finishes inside StartCoroutine, so the handle stored afterwards is already
    // empty. It also completes here with an empty callback, which it has to accept.
    input->stopVehicleRoutine = input->StartCoroutine(input->NaturallyStopVehicle("D", {}));
    EXPECT_FALSE(input->stopVehicleRoutine);
    EXPECT_FALSE(buttons->isReverse);

    // Stopped by another component, or by deactivation.
    input->stopVehicleRoutine = input->StartCoroutine(input->NaturallyStopVehicle("R", {}));
    // Shows that the routine is still running; otherwise the empty handle after Stop would prove
    // nothing.
    ASSERT_TRUE(input->stopVehicleRoutine);
    input->stopVehicleRoutine.Stop();
    EXPECT_FALSE(input->stopVehicleRoutine);
    input->stopVehicleRoutine = input->StartCoroutine(input->NaturallyStopVehicle("R", {}));
    ASSERT_TRUE(input->stopVehicleRoutine);
    // Deactivating the object ends the routine without a call on the handle, and the handle must
    // notice.
    input->gameObject()->SetActive(false);
    EXPECT_FALSE(input->stopVehicleRoutine);
}

TEST_F(InputTest, ProgressiveSliderSnapsBackAndDrains) {
    Spawn();
    Ref<Image> fill = GameObject::Create("Pressed")->AddComponent<Image>();
    Ref<Slider> slider = GameObject::Create("Slider")->AddComponent<Slider>();
    input->_throttleSliderPressed = fill;
    input->_throttleSlider = slider;
    // Counts how often the slider reports. SetThrottle puts the slider back to 0, which raises the
    // event again from inside the first call; that second value must not overwrite the 0.7 held as
    // the pedal value.
    int calls = 0;
    slider->onValueChanged.AddListener([&](float value) {
        ++calls;
        input->SetThrottle(value);
    });
    input->isProgressive = true;
    // The pressed value lives on in the fill image and the pedal value, while the slider itself is
    // back at 0 and ready for the next touch.
    slider->SetValue(0.7f);
    EXPECT_EQ(calls, 2) << "the reset raises once more and is ignored";
    EXPECT_TRUE(input->ThrottlePressed);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.7f);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_FLOAT_EQ(input->throttlePedalValue, 0.7f);
    input->SliderUp("Throttle");
    EXPECT_FALSE(input->ThrottlePressed);
    Frames(6);
    // After the release the fill drains at 2 a second: six frames take 0.2 from 0.7 and leave 0.5.
    EXPECT_NEAR(fill->fillAmount(), 0.7f - 6.0f * 2.0f * Frame, 1e-4f);
    // This test assigns no brake slider or fill image, and letting go of the brake has to work all
    // the same.
    input->SliderUp("Brake");
    EXPECT_FALSE(input->BrakePressed);
}

// The arrow key works like the throttle pedal, with the same ramp of 10 a second: 0.167 after one
// frame. The flags _t and _l follow the keys, so releasing the arrow clears _t in the next frame
// while A sets _l.
TEST_F(InputTest, DevelopmentKeysDriveOnTheDesktop) {
    Spawn();
    input->control = Control::SteeringWheel;
    Input::FeedKey(KeyCode::UpArrow, true);
    Frames(1);
    EXPECT_TRUE(input->_t);
    EXPECT_NEAR(input->throttle, 10.0f * Frame, 1e-5f);
    Input::FeedKey(KeyCode::UpArrow, false);
    Input::FeedKey(KeyCode::A, true);
    Frames(1);
    EXPECT_TRUE(input->_l);
    EXPECT_FALSE(input->_t);
}

}  // namespace
}  // namespace Orvex
