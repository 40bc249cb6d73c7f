/*
 * Checks the cab panel's buttons against the truck, the input and the vehicle bus. A test spawns
 * the truck, calls a button's method or feeds a pad, runs frames and reads the result from the
 * panel's own fields, the controller, the input or the bus. Several results depend on the truck's
 * speed, so it is set just before the press. The signal and engine start routines run over time,
 * so the number of frames between a press and its check matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/vehicle/Vehicle.h"
#include "foundation/Snackbar.h"
#include "foundation/Utils.h"
#include "game/SkyRole.h"
#include "tests/driving/InputFixture.h"
#include "tests/support/LogRecorder.h"
#include "truck/SkyLightsRole.h"

namespace Orvex {
namespace {

namespace Bus = VehiclePhysics::Bus;
using Indicator = Enums::IndicatorState;

// A sky with a switchable day; the brake light material, the post-processing flag and the braking
// flag used by the brake light test come from its bases.
class TestSky : public Behaviour, public SkyRole, public SkyLightsRole {
public:
    bool day = true;
    bool isDay() const override { return day; }
};

// The panel over a truck with a 12-gear box whose initial forward gear is 1.
class UIButtonsTest : public InputTest {
protected:
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void SpawnPanel() {
        Spawn();
        // Twelve different ratios, so no two gears form a group; the count of 12 also enters the
        // gear that drive picks at speed.
        ASSERT_TRUE(vehicle->gearbox().SetForwardGearRatios(
            {14.9f, 11.7f, 9.0f, 7.1f, 5.5f, 4.4f, 3.4f, 2.7f, 2.1f, 1.6f, 1.3f, 1.0f}));
        ASSERT_TRUE(vehicle->gearbox().SetAutoInitialForwardGear(1));
        input->control = Enums::Control::SteeringWheel;  // the wheel field steers, nothing else
    }
    // The truck rolling forward at a speed; the telemetry reads it after one frame.
    void Rolling(float kph) {
        // Written twice: the frame inside SetSpeedKph may slow the truck, so the second write
        // restores the speed for the frame the panel reads. Callers add half a km/h where the
        // truncated speed counts, so that 40.5 still reads as 40 after a small loss.
        SetSpeedKph(kph);
        (void)body->SetVelocity(truck->transform()->forward() * (kph / 3.6f));
        Frames(1);
    }
    // What was last written on the vehicle's input channel. The call finds the fixture's reader,
    // while the name before :: can only be the namespace alias.
    float BusInput(int id) const { return Bus(Bus::InputChannel, id); }
};

TEST_F(UIButtonsTest, DriveAndReverseFollowTheSpeed) {
    SpawnPanel();
    Rolling(9.0f);
    buttons->GearChangeMode("D");
    EXPECT_TRUE(controller->gearChangeBrake) << "below 10 km/h the driving layer engages drive";
    EXPECT_FALSE(controller->isReverseChange);
    EXPECT_FALSE(buttons->isNeutral);

    // At this speed the choice goes to the bus with a gear to match: 50 / 70 x 12 = 8.57, cut to
    // 8.
    Rolling(50.5f);
    buttons->GearChangeMode("D");
    EXPECT_FLOAT_EQ(BusInput(Bus::Input::AutomaticGear), float(Bus::AutomaticGearValue::Drive));
    EXPECT_FLOAT_EQ(BusInput(Bus::Input::GearShift), 8.0f) << "trunc(50 / 70 x 12)";

    // Rolling forward at 16 km/h is too fast for reverse, so the press must leave neutral
    // selected.
    Rolling(16.0f);
    buttons->GearChangeMode("N");
    const int clicks = buttons->clicks;
    // Cleared so that a refused reverse can be seen not to set it again.
    controller->gearChangeBrake = false;
    buttons->GearChangeMode("R");
    EXPECT_EQ(buttons->clicks, clicks + 1) << "the click still plays";
    EXPECT_FALSE(buttons->isReverse);
    EXPECT_TRUE(buttons->isNeutral);
    EXPECT_FALSE(controller->gearChangeBrake);
}

// Five presses on a standing truck give drive, neutral, reverse, neutral and drive again. Neutral
// is read from the bus, but drive and reverse from the controller, because below 10 km/h the panel
// leaves their engagement to the driving layer.
TEST_F(UIButtonsTest, OneButtonCycleRunsThroughNeutral) {
    SpawnPanel();
    struct Step {
        bool neutral, reverse, reverseChange;
    } steps[] = {{false, true, false},
                 {true, true, false},
                 {false, false, true},
                 {true, false, true},
                 {false, true, false}};
    for (const Step& s : steps) {
        buttons->GearChange();
        EXPECT_EQ(buttons->isNeutral, s.neutral);
        if (s.neutral) {
            EXPECT_FLOAT_EQ(BusInput(Bus::Input::AutomaticGear), float(Bus::AutomaticGearValue::Neutral));
        } else {
            EXPECT_EQ(controller->isReverseChange, s.reverseChange);
        }
    }
}

// Manual steps over the ratios 10, 8, 8, 6, 4, 4: the 8s and the top 4s are groups.
TEST_F(UIButtonsTest, ManualStepsOverRatioGroups) {
    SpawnPanel();
    ASSERT_TRUE(vehicle->gearbox().SetForwardGearRatios({10.0f, 8.0f, 8.0f, 6.0f, 4.0f, 4.0f}));
    // Gears count from 1, so the 8s are gears 2 and 3 and the top 4s are gears 5 and 6. A step
    // down from gear 4 lands on 3, while a step down from 3 skips gear 2, which has the same
    // ratio, and lands on 1. Going up from 5 finds no further group.
    struct Case {
        int gear, startGear, step, target;
        const char* why;
    } cases[] = {
        {2, 2, -1, -1, "down from the start gear 2 engages reverse"},
        {1, 1, -1, 1, "a lowest group of one with start gear 1 stays"},
        {4, 1, -1, 3, "down below the 8s lands on their top gear"},
        {3, 1, -1, 1, "down from the 8s passes the whole group"},
        {0, 2, 1, 2, "up from neutral goes to the start gear"},
        {-1, 2, 1, 2, "up from reverse -1 goes to the start gear"},
        {-2, 2, 1, -1, "up from reverse -2 goes to -1"},
        {2, 1, 1, 4, "up past the 8s"},
        {5, 1, 1, 5, "inside the top group the gear stays"},
        {0, 1, -1, -1, "down from neutral engages reverse -1"},
        {3, 1, 0, 0, "step 0 is neutral"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row sets the whole state, since the step before it has changed the panel's flags
        // and may have left a gear change in progress, which would block the next step.
        controller->gear = c.gear;
        controller->currentStartGear = c.startGear;
        controller->isGearChanging = false;
        // The neutral and reverse flags have to agree with the gear, as the panel keeps them
        // beside the controller's own number.
        buttons->isNeutral = c.gear == 0;
        buttons->isReverse = c.gear < 0;
        buttons->GearChangeManual(c.step);
        EXPECT_EQ(controller->nextGear, c.target);
        EXPECT_FLOAT_EQ(BusInput(Bus::Input::ManualGear), float(c.target));
        EXPECT_EQ(buttons->isReverse, c.target < 0);
    }
    controller->isGearChanging = true;
    // No step over six gears could choose 99, so any accepted step would show.
    controller->nextGear = 99;
    buttons->GearChangeManual(1);
    EXPECT_EQ(controller->nextGear, 99) << "no step while a change is in progress";
}

// A connected pad's bindings run each operation once per push, and none while walking.
TEST_F(UIButtonsTest, GamePadBindingsRunOncePerPush) {
    SpawnPanel();
    // Pad axes take part only while a controller is reported as connected.
    Input::SetJoystickNames({"pad"});
    buttons->truckHp = 400.0f;
    Rolling(40.5f);
    // Cruise control is a good probe for a held button: a second call would cancel it and put
    // ccSpeed back to 0.
    Input::FeedKey(KeyCode::JoystickButton5, true);  // right shoulder: cruise control
    Frames(1);
    EXPECT_EQ(buttons->ccSpeed, 40);
    Frames(3);
    EXPECT_EQ(buttons->ccSpeed, 40) << "held, not pressed again";
    Input::FeedKey(KeyCode::JoystickButton5, false);

    Input::FeedJoystickAxis(5, -1.0f);  // D-pad left: left signal
    Frames(5);
    EXPECT_EQ(controller->currentIndicatorState, int(Indicator::Left));
    // One frame at the centre ends the push; without it the next -1 would count as the same push
    // still held.
    Input::FeedJoystickAxis(5, 0.0f);
    Frames(1);
    Input::FeedJoystickAxis(5, -1.0f);  // pushed again: the same side switches off
    Frames(1);
    EXPECT_EQ(controller->currentIndicatorState, 0);
    Input::FeedJoystickAxis(5, 0.0f);

    Prefs::SetGamePadAxisInverted("GearChange", true);
    // Reads the inversion preference again, which was changed after the controls had spawned.
    buttons->UpdateAxis();
    const int clicks = buttons->clicks;
    Input::FeedJoystickAxis(6, -1.0f);  // D-pad down, inverted: gear up
    Frames(4);
    EXPECT_EQ(buttons->clicks, clicks + 1);
    // A step down into reverse would have set both flags.
    EXPECT_FALSE(controller->isReverseChange && controller->gearChangeBrake) << "up, not down";
    Input::FeedJoystickAxis(6, 0.0f);
    Frames(1);

    // B headlights, X wipers, Y start and stop: one step per press.
    Input::FeedKey(KeyCode::JoystickButton1, true);
    Input::FeedKey(KeyCode::JoystickButton2, true);
    Input::FeedKey(KeyCode::JoystickButton3, true);
    // Two frames with the buttons held: a step repeated in the second frame would give 2 for the
    // lights and the wipers.
    Frames(2);
    EXPECT_EQ(buttons->lightStatus, 1);
    EXPECT_EQ(buttons->wiperSpeed, 1);
    EXPECT_FALSE(buttons->finishedStarting) << "the engine start began";
    for (KeyCode key : {KeyCode::JoystickButton1, KeyCode::JoystickButton2, KeyCode::JoystickButton3})
        Input::FeedKey(key, false);
    Frames(1);

    // While walking, the same button must not reach the truck's handbrake.
    input->walkMode = true;
    Input::FeedKey(KeyCode::JoystickButton7, true);  // start: handbrake
    Frames(1);
    EXPECT_FALSE(buttons->handbrakePressed) << "the walker's buttons";
}

// The speed handed to the vehicle lies above the displayed one by 1 km/h plus a share that shrinks
// with engine power. For 125 km/h and 400 hp it is 125 / 65 + 126 = 127.92 km/h, or 35.53 m/s.
TEST_F(UIButtonsTest, CruiseControlStepsAndEnginePower) {
    SpawnPanel();
    buttons->truckHp = 400.0f;
    struct Case {
        float kph;
        bool increase;
        int before, after;
        const char* why;
    } cases[] = {
        {33.5f, false, 33, 33, "33 - 5 is below 40: decrease does nothing"},
        {33.5f, true, 33, 35, "up to the next multiple of 5"},
        {130.5f, true, 130, 130, "above 120 increase does nothing"},
        {130.5f, false, 130, 125, "down by 5"},
        {120.5f, true, 120, 125, "120 can still be raised once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A row ends with cruise control on, and pressing the button again would cancel it, so
        // each row starts from off.
        buttons->CancelCC(false);
        Rolling(c.kph);
        buttons->CruiseControl();
        ASSERT_EQ(buttons->ccSpeed, c.before);
        EXPECT_TRUE(vehicle->speedControl().cruiseControl());
        c.increase ? buttons->CruiseControlIncrease() : buttons->CruiseControlDecrease();
        EXPECT_EQ(buttons->ccSpeed, c.after);
        const float expected = (float(c.after) / (400.0f / 800.0f * 130.0f) + float(c.after + 1)) / 3.6f;
        EXPECT_FLOAT_EQ(vehicle->speedControl().cruiseSpeed(), expected);
    }
    // Cruise control is still on from the last row, which makes this the second press.
    buttons->CruiseControl();
    EXPECT_EQ(buttons->ccSpeed, 0) << "a second press cancels";
    EXPECT_FALSE(vehicle->speedControl().cruiseControl());
    Rolling(25.0f);
    buttons->CruiseControl();
    EXPECT_EQ(buttons->ccSpeed, 0) << "at 30 km/h or less it cancels";

    // With no power the share would divide by zero. The button logs one error and still sets 60 +
    // 1 km/h.
    buttons->truckHp = 0.0f;
    Rolling(60.5f);
    // Created after the truck is rolling, so it is the button press whose errors are counted.
    LogRecorder log;
    buttons->CruiseControl();
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FLOAT_EQ(vehicle->speedControl().cruiseSpeed(), 61.0f / 3.6f) << "the power term is dropped";
}

// The first press sets the brake without a click and the second releases it with one. The refused
// detach afterwards adds no click, so the count stays at one more than at the start.
TEST_F(UIButtonsTest, FirstHandbrakeIsSilentAndDetachNeedsAStop) {
    SpawnPanel();
    const int clicks = buttons->clicks;
    buttons->Handbrake();
    EXPECT_EQ(buttons->clicks, clicks);
    EXPECT_FLOAT_EQ(input->handbrake, 1.0f);
    buttons->Handbrake();
    EXPECT_EQ(buttons->clicks, clicks + 1);
    EXPECT_FLOAT_EQ(input->handbrake, 0.0f);

    // The message layer and a canvas are set up before the press, because the refusal is shown as
    // a snackbar.
    Utils::Initialize();
    GameObject::Create("Canvas")->AddComponent<Canvas>();
    Rolling(11.0f);
    buttons->DisconnectTrailer();
    bool shown = false;
    for (const std::string& text : Snackbar::QueuedTexts())
        shown = shown || text == "Stop truck to detach trailer";
    EXPECT_TRUE(shown) << "the player is told to stop first";
    EXPECT_EQ(buttons->clicks, clicks + 1);
}

TEST_F(UIButtonsTest, RetarderLevelsReachTheInput) {
    SpawnPanel();
    // Seven steps up stop at the top level of 5.
    for (int i = 0; i < 7; ++i) buttons->Retarder(true);
    EXPECT_EQ(buttons->retarderLevel, 5);
    EXPECT_EQ(input->retarderInput, 5);
    buttons->RedarderOnOff();
    EXPECT_EQ(buttons->retarderLevel, 0);
    EXPECT_FLOAT_EQ(BusInput(Bus::Input::Retarder), 0.0f);
    // Switching on again starts at level 1 and does not return to the 5 it had before.
    buttons->RedarderOnOff();
    EXPECT_EQ(input->retarderInput, 1);
    // Without a retarder the step is ignored and the level keeps its last value.
    buttons->hasRetarder = false;
    buttons->Retarder(true);
    EXPECT_EQ(buttons->retarderLevel, 1) << "no retarder, no steps";
}

// A left signal completes its turn once the steering passes a threshold that narrows with speed,
// and goes off when the steering is back within 0.05; hazard never cancels.
TEST_F(UIButtonsTest, SignalsCancelAfterTheTurn) {
    struct Case {
        Indicator side;
        float kph;
        float threshold;
    } cases[] = {{Indicator::Left, 0.0f, 0.35f},
                 {Indicator::Left, 50.0f, 0.25f},
                 {Indicator::Right, 100.0f, 0.15f},
                 {Indicator::Hazard, 0.0f, 0.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.side));
        // A new scene for each row, so no signal or steering carries over from the one before.
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        SpawnPanel();
        if (c.kph > 0.0f) Rolling(c.kph);
        // Left steering is negative. Hazard is steered left too, far enough to complete a left
        // signal, and must ignore it.
        const float sign = c.side == Indicator::Right ? 1.0f : -1.0f;
        buttons->SignalClick(c.side);
        EXPECT_TRUE(buttons->blinking);
        // Each side of the threshold is tried with a margin of 0.03: at 50 km/h the steering goes
        // to 0.22, which is not enough, and then to 0.28, which is.
        input->wheelAngle = sign * (c.threshold - 0.03f);
        Frames(4);
        EXPECT_FALSE(buttons->signalTurnComplete) << "not yet past the threshold";
        // The truck has slowed over the last frames and the threshold widens as speed falls, so
        // the speed is restored before the second try.
        if (c.kph > 0.0f) Rolling(c.kph);
        input->wheelAngle = sign * (c.threshold + 0.03f);
        Frames(4);
        EXPECT_EQ(buttons->signalTurnComplete, c.side != Indicator::Hazard);
        // Straight ahead lies within 0.05 of the centre, so a completed left or right signal ends
        // here.
        input->wheelAngle = 0.0f;
        Frames(4);
        EXPECT_EQ(buttons->blinking, c.side == Indicator::Hazard);
        EXPECT_EQ(controller->currentIndicatorState, c.side == Indicator::Hazard ? int(c.side) : 0);
    }
}

TEST_F(UIButtonsTest, BlinkPhasesAndSameSideSwitchesOff) {
    SpawnPanel();
    Ref<GameObject> left = GameObject::Create("Left");
    Ref<GameObject> right = GameObject::Create("Right");
    buttons->indicatorLeftProjector = left;
    buttons->indicatorRightProjector = right;
    buttons->SignalClick(Indicator::Hazard);
    EXPECT_TRUE(left->activeSelf() && right->activeSelf()) << "the first step is on, at once";
    // 31 frames are 0.517 s, just past the half-second step; the 30 after them reach 1.017 s, just
    // past the next one.
    for (int i = 0; i < 31; ++i) Frames(1);
    EXPECT_FALSE(left->activeSelf() || right->activeSelf()) << "off after half a second";
    for (int i = 0; i < 30; ++i) Frames(1);
    EXPECT_TRUE(left->activeSelf() && right->activeSelf());
    buttons->SignalClick(Indicator::Left);  // another side: no second routine
    EXPECT_TRUE(buttons->blinking);
    // The second click on the side now chosen ends the signal and puts both projectors out.
    buttons->SignalClick(Indicator::Left);
    EXPECT_FALSE(buttons->blinking);
    EXPECT_EQ(controller->currentIndicatorState, 0);
    EXPECT_FALSE(left->activeSelf() || right->activeSelf());
    // A full second spans two blink steps, so a routine that was still running would have had its
    // chance to light a projector.
    for (int i = 0; i < 60; ++i) Frames(1);
    EXPECT_FALSE(left->activeSelf() || right->activeSelf()) << "the routine ended";
}

// A start takes 1.5 s with the button unusable; hiding the controls mid-start completes it when
// they come back, so the button never stays unusable.
TEST_F(UIButtonsTest, EngineStartStepsAndAHiddenStart) {
    SpawnPanel();
    // The panel is handed no reference to the button. It has to find it at Right/Other/StartStop
    // under the controls, even though the button is created after the spawn.
    Ref<GameObject> other =
        GameObject::Create("Other", GameObject::Create("Right", input->transform())->transform());
    Ref<Button> startStop = GameObject::Create("StartStop", other->transform())->AddComponent<Button>();

    // A refused start must leave the panel as it was, with no routine begun.
    buttons->canStartEngine = false;
    buttons->StartStop();
    EXPECT_TRUE(buttons->finishedStarting) << "refused: nothing starts";
    EXPECT_FALSE(buttons->engineRunning);

    buttons->canStartEngine = true;
    buttons->StartStop();
    EXPECT_FALSE(buttons->finishedStarting);
    EXPECT_FALSE(startStop->interactable());
    // Had this press been taken, it would have switched the engine off again and cleared
    // engineRunning.
    buttons->StartStop();  // ignored while starting
    EXPECT_TRUE(buttons->engineRunning);
    // 100 frames are 1.67 s, enough for the 1.5 s routine. The engine itself may take longer, so
    // the next loop allows it two more seconds.
    for (int i = 0; i < 100; ++i) Frames(1);
    EXPECT_TRUE(buttons->finishedStarting);
    EXPECT_TRUE(startStop->interactable());
    for (int i = 0; i < 120 && controller->engineWorking != 1; ++i) Frames(1);
    EXPECT_EQ(controller->engineWorking, 1);

    // An unexpected stop already stopped the engine: the button only catches up.
    controller->unexpectedStop = true;
    // Compared before and after the press, since only a change would show that the ignition was
    // toggled.
    const bool workingBefore =
        vehicle->bus().Get(Bus::VehicleStateChannel, Bus::VehicleState::EngineWorking) == 1;
    buttons->StartStop();
    EXPECT_FALSE(buttons->engineRunning);
    EXPECT_EQ(vehicle->bus().Get(Bus::VehicleStateChannel, Bus::VehicleState::EngineWorking) == 1,
              workingBefore)
        << "no toggle";
    // The flag is cleared in the course of the stop, so it is read only after the button's routine
    // has had time to end.
    for (int i = 0; i < 100; ++i) Frames(1);
    EXPECT_FALSE(controller->unexpectedStop);

    buttons->StartStop();
    // Deactivating the object ends its coroutines, so the start cannot finish by itself while
    // hidden.
    input->gameObject()->SetActive(false);  // the depot hides the controls
    for (int i = 0; i < 100; ++i) Frames(1);
    EXPECT_FALSE(buttons->finishedStarting) << "the routine ended with the panel";
    // Completion comes with the activation itself: no frame runs before the checks.
    input->gameObject()->SetActive(true);
    EXPECT_TRUE(buttons->finishedStarting);
    EXPECT_TRUE(startStop->interactable());
}

// A signal on while the controls are hidden blinks again once they are shown.
TEST_F(UIButtonsTest, SignalBlinksAgainAfterHiding) {
    SpawnPanel();
    Ref<GameObject> left = GameObject::Create("Left");
    buttons->indicatorLeftProjector = left;
    buttons->SignalClick(Indicator::Left);
    input->gameObject()->SetActive(false);
    // The projector must light during activation, before any frame. 31 frames later it must be
    // dark, which shows that a routine is running and the light was not merely left on.
    input->gameObject()->SetActive(true);
    EXPECT_TRUE(buttons->blinking);
    EXPECT_TRUE(left->activeSelf());
    for (int i = 0; i < 31; ++i) Frames(1);
    EXPECT_FALSE(left->activeSelf()) << "still blinking";
}

TEST_F(UIButtonsTest, BrakeLightsByDayAndNight) {
    SpawnPanel();
    Ref<TestSky> sky = GameObject::Create("Sky")->AddComponent<TestSky>();
    sky->brakeLight = Material::Create(Shader::Find("Standard"), "Brake");
    sky->brakeLight->SetColor("_Color", Color::white);
    manager->skyValues = sky;
    Ref<GameObject> rear = GameObject::Create("Rear");
    buttons->brakeProjector = rear;
    // By day the material keeps its colour. At night braking doubles its alpha, 0.2 to 0.4 with
    // post-processing and 0.1 to 0.2 without, while the green stays at 0.17. The rear projector
    // follows the brake, unless the lights are on.
    struct Case {
        bool day, post, on;
        int lights;
        float alpha;  // < 0: unchanged white
        bool rearShown;
    } cases[] = {
        {true, true, true, 0, -1.0f, true},  {true, true, false, 0, -1.0f, false},
        {false, true, true, 0, 0.4f, true},  {false, true, false, 0, 0.2f, false},
        {false, false, true, 0, 0.2f, true}, {false, false, false, 0, 0.1f, false},
        {false, true, false, 1, 0.2f, true},  // low beam keeps the rear lights shown
    };
    for (const Case& c : cases) {
        sky->day = c.day;
        sky->postProcessing = c.post;
        buttons->lightStatus = std::uint8_t(c.lights);
        // Back to white with alpha 1, so a colour written by an earlier row cannot pass for an
        // unchanged one.
        sky->brakeLight->SetColor("_Color", Color::white);
        // The projector starts in the state opposite to the brake, so the call has to change it.
        // In the last row it starts shown and has to stay shown.
        rear->SetActive(!c.on);
        buttons->SetBrakeLights(c.on);
        EXPECT_EQ(sky->isBraking, c.on);
        EXPECT_EQ(rear->activeSelf(), c.rearShown) << c.day << c.on << c.lights;
        const Color color = sky->brakeLight->GetColor("_Color");
        if (c.alpha < 0.0f) {
            EXPECT_FLOAT_EQ(color.a, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(color.a, c.alpha);
            EXPECT_FLOAT_EQ(color.g, 0.17f);
        }
    }
}

}  // namespace
}  // namespace Orvex
