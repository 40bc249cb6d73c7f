/*
 * Drives the fixture's truck through its running states and checks what the bus, toolkit and
 * telemetry report: engine start and stop, pausing, cruise control, braking, reversing and
 * disabling. Most tests first start the engine, select drive and run frames until a speed is
 * reached, since the behaviour under test needs a moving truck. Inputs stay as set until they are
 * changed, so each phase builds on the one before.
 */
#include <cmath>

#include "tests/engine/vehicle/RecordingWheels.h"
#include "tests/engine/vehicle/VehicleTestSupport.h"

using namespace VehiclePhysics;

TEST_F(VehicleTest, EngineShowsItsStartingPhaseThenWorksAndStopsToRest) {
    ASSERT_TRUE(vehicle->engine().SetStartingTime(0.5f));
    toolkit->ToggleEngineStartStop();
    // Five frames are 0.1 s, well inside the starting time of 0.5 s. The 25 frames that follow
    // bring the total to 0.6 s, just past it.
    Frames(5);
    EXPECT_EQ(State(Bus::VehicleState::EngineStarting), 1);
    EXPECT_EQ(State(Bus::VehicleState::EngineWorking), 0);
    EXPECT_TRUE(toolkit->isEngineStarting());
    Frames(25);
    EXPECT_EQ(State(Bus::VehicleState::EngineStarting), 0);
    EXPECT_EQ(State(Bus::VehicleState::EngineWorking), 1);
    Frames(50);
    EXPECT_NEAR(toolkit->engineRpm(), vehicle->engine().idleRpm(), 20.0f) << "the governor holds idle";
    const float idleFuel = vehicle->telemetry().fuelRate;
    // Fuel per revolution times revolutions per second (rpm / 60) gives the full-load rate at idle
    // speed, in the same per-second unit as the telemetry.
    const float fullFuel = vehicle->engine().maxFuelPerRevolution() * vehicle->engine().idleRpm() / 60.0f;
    EXPECT_GT(idleFuel, 0.0f);
    EXPECT_LT(idleFuel, 0.3f * fullFuel) << "idling burns a small part of full load";

    toolkit->ToggleEngineStartStop();
    Frames(1);
    EXPECT_EQ(State(Bus::VehicleState::EngineWorking), 0);
    Frames(500);
    EXPECT_EQ(toolkit->engineRpm(), 0.0f) << "friction brings a stopped engine to rest";
    EXPECT_EQ(vehicle->telemetry().fuelRate, 0.0f);
}

TEST_F(VehicleTest, PausedAndDisabledVehiclesKeepTheirStateAndResume) {
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    ASSERT_TRUE(RunUntil([&] { return Kph() >= 30.0f; }, 60.0f));

    struct Case {
        const char* name;
        void (*freeze)(Vehicle&);
        void (*release)(Vehicle&);
    };
    const Case cases[] = {
        {"paused", [](Vehicle& v) { v.SetPaused(true); }, [](Vehicle& v) { v.SetPaused(false); }},
        {"disabled", [](Vehicle& v) { v.SetEnabled(false); }, [](Vehicle& v) { v.SetEnabled(true); }},
    };
    // The second row uses the truck as the first one left it, moving again with the throttle still
    // open, so both kinds of freeze are tried on a driving vehicle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.freeze(*vehicle);
        const float speed = body->speed();
        const double distance = body->distance();
        const float rpm = toolkit->engineRpm();
        const int gear = toolkit->engagedGear();
        Frames(100);
        EXPECT_EQ(body->speed(), speed);
        EXPECT_EQ(body->distance(), distance);
        EXPECT_EQ(toolkit->engineRpm(), rpm);
        EXPECT_EQ(toolkit->engagedGear(), gear);
        c.release(*vehicle);
        Frames(10);
        EXPECT_GT(body->distance(), distance) << "moves again once released";
    }
}

TEST_F(VehicleTest, CruiseControlHoldsItsSpeedWithoutThrottle) {
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    ASSERT_TRUE(RunUntil([&] { return Kph() >= 55.0f; }, 120.0f));
    input->SetExternalThrottle(0.0f);
    vehicle->speedControl().SetCruiseControl(true);
    // The cruise speed is in metres per second: 60 km/h / 3.6 is about 16.7. The truck starts from
    // about 55 km/h and has 60 s to settle.
    ASSERT_TRUE(vehicle->speedControl().SetCruiseSpeed(60.0f / 3.6f));
    Frames(3000);
    EXPECT_NEAR(Kph(), 60.0f, 2.0f);

    vehicle->speedControl().SetCruiseControl(false);
    Frames(500);
    EXPECT_LT(Kph(), 55.0f) << "switched off, the truck coasts down";
}

TEST_F(VehicleTest, RetarderAndBrakesSlowTheTruckInProportion) {
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    ASSERT_TRUE(RunUntil([&] { return Kph() >= 50.0f; }, 120.0f));
    input->SetExternalThrottle(0.0f);
    vehicle->gearbox().SetType(GearboxType::Manual);  // hold the gear so engine braking stays alike
    // Manual mode is given the gear that is engaged at this moment, so the switch itself causes no
    // shift.
    SetBus(Bus::Input::ManualGear, toolkit->engagedGear());

    // Speed lost in two seconds at one retarder level. The calls run one after the other, so each
    // starts at the speed where the previous one ended.
    auto loss = [&](int level) {
        SetBus(Bus::Input::Retarder, level);
        const float before = body->speed();
        Frames(100);
        return before - body->speed();
    };
    const float coasting = loss(0);
    const float low = loss(1);
    const float high = loss(5);
    EXPECT_GT(low, coasting);
    EXPECT_GT(high, low * 2.0f);
}

TEST_F(VehicleTest, StandardInputWritesItsValuesAndAidedSteeringFollows) {
    input->SetExternalThrottle(0.99999f);
    input->SetExternalBrake(0.25f);
    input->SetExternalHandbrake(1.0f);
    input->SetExternalSteer(-0.5f);
    Frames(2);
    const DataBus& bus = vehicle->bus();
    // The bus carries whole numbers at 10000 to 1. 0.99999 becomes 9999.9 and is cut to 9999,
    // where rounding would give 10000.
    EXPECT_EQ(bus.Get(Bus::InputChannel, Bus::Input::Throttle), 9999);
    EXPECT_EQ(bus.Get(Bus::InputChannel, Bus::Input::Brake), 2500);
    EXPECT_EQ(bus.Get(Bus::InputChannel, Bus::Input::Handbrake), 10000);
    EXPECT_EQ(bus.Get(Bus::InputChannel, Bus::Input::Steer), -5000);
    EXPECT_EQ(State(Bus::VehicleState::AidedSteer), -5000);

    EXPECT_FALSE(input->SetExternalSteer(std::nanf("")));
    EXPECT_FALSE(input->SetExternalThrottle(1.5f));
    EXPECT_EQ(input->externalSteer(), -0.5f);
    EXPECT_EQ(input->externalThrottle(), 0.99999f);
    // One entry for each refused write, the NaN steer and the throttle above 1.
    EXPECT_EQ(problems.size(), 2u);
}

TEST_F(VehicleTest, AutomaticForwardAndReverseReversesOnTheBrakePedalAtAStop) {
    input->SetThrottleAndBrakeMode(ThrottleAndBrakeMode::AutomaticForwardAndReverse);
    StartEngine();
    // No gear is selected on the bus in this test; the mode has to find reverse by itself from the
    // brake pedal at standstill.
    input->SetExternalBrake(0.8f);
    ASSERT_TRUE(RunUntil([&] { return Kph() < -2.0f; }, 30.0f)) << "gear " << toolkit->engagedGear();
    EXPECT_LT(toolkit->engagedGear(), 0);

    input->SetExternalBrake(0.0f);
    input->SetExternalThrottle(1.0f);  // brakes while reversing, then drives forward
    ASSERT_TRUE(RunUntil([&] { return Kph() > 2.0f; }, 30.0f)) << "gear " << toolkit->engagedGear();
    EXPECT_GT(toolkit->engagedGear(), 0);
}

TEST_F(VehicleTest, DisablingTakesBackTheTorquesWheelsWouldKeep) {
    // These wheels store the last torques they were given and do nothing else, so a torque that is
    // not taken back stays visible.
    auto wheels = std::make_shared<RecordingWheels>(3);
    for (float& w : wheels->omega) w = 5.0f;
    ASSERT_TRUE(vehicle->SetWheels(wheels).Ok());
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    input->SetExternalBrake(0.2f);
    Frames(100);
    // Wheel 2 is on the second axle, which is driven, and wheel 0 on the first, which has service
    // brakes. Both must carry torque now, or the zeros below would prove nothing.
    ASSERT_NE(wheels->drive[2], 0.0f);
    ASSERT_NE(wheels->brake[0], 0.0f);
    // No frame runs after this call, so disabling has to write the zeros itself.
    vehicle->SetEnabled(false);
    for (std::size_t i = 0; i < wheels->drive.size(); ++i) {
        EXPECT_EQ(wheels->drive[i], 0.0f) << "wheel " << i;
        EXPECT_EQ(wheels->brake[i], 0.0f) << "wheel " << i;
    }
}
