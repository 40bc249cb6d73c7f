/*
 * Drives a whole vehicle through the VehicleTest fixture, with pedals going in through the input
 * component and gear choices through the data bus. Each test sets limits, starts the engine,
 * selects a gear or drive, and then steps with Frames or RunUntil until a condition holds or its
 * time runs out. Results are read back from the telemetry, the toolkit and the bus. ShaftRpm turns
 * a road speed into the rpm that the shift limits are compared with, so the tests can judge when a
 * shift was due.
 */
#include <cmath>
#include <vector>

#include "engine/vehicle/Drivetrain.h"
#include "tests/engine/vehicle/VehicleTestSupport.h"

using namespace VehiclePhysics;

namespace {
// Shaft rpm of a gear at a body speed (what the automatic gearbox compares with its limits).
float ShaftRpm(const Vehicle& vehicle, float speed, int gear) {
    const Gearbox& gearbox = vehicle.allSettings().gearbox;
    // Speed over the 0.5 m wheel radius gives wheel rad/s, which both ratios scale up before the
    // change to rpm. At 10 m/s with a total ratio of 10 that is 200 rad/s, about 1910 rpm. The
    // absolute value lets reverse gears give a positive rpm too.
    return std::fabs(speed / 0.5f * GearRatio(gearbox, gear) * gearbox.finalDriveRatio()) * 60.0f /
           (2.0f * 3.14159265f);
}
}  // namespace

TEST_F(VehicleTest, FortyTonnesAccelerateToEightyThroughEightGearsShiftingAtTheSetRpm) {
    ASSERT_TRUE(vehicle->gearbox().SetAutoShiftUpRpm(1600.0f));
    // A low minimum speed for second leaves the first upshift to the rpm limit, as with the
    // others; a high one could hold first gear past the 1660 rpm allowed below.
    ASSERT_TRUE(vehicle->gearbox().SetAuto2ndGearMinSpeed(1.0f));
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);

    std::vector<int> gears;
    std::vector<float> shiftRpms;
    bool wasShifting = false;
    float previousSpeed = 0.0f;
    // The condition also records: it runs as the drive goes on and notes gears and shift speeds on
    // the way to 80 km/h.
    const bool reached = RunUntil(
        [&] {
            const Telemetry& t = vehicle->telemetry();
            // This catches the start of a shift, not its whole length. The speed of the previous
            // call is used because the gearbox decided on that one, and gear 0 is left out so that
            // engaging first from neutral is no shift.
            if (t.isShifting && !wasShifting && t.engagedGear > 0)
                shiftRpms.push_back(ShaftRpm(*vehicle, previousSpeed, t.engagedGear));
            // Neutral and repeats are skipped, which leaves each gear once per stay; eight gears
            // in a row then read as 1 to 8.
            if (t.engagedGear != 0 && (gears.empty() || gears.back() != t.engagedGear))
                gears.push_back(t.engagedGear);
            wasShifting = t.isShifting;
            previousSpeed = t.speed;
            return Kph() >= 80.0f;
        },
        240.0f);
    ASSERT_TRUE(reached) << "stuck at " << Kph() << " km/h in gear " << toolkit->engagedGear();
    EXPECT_GE(gears.size(), 8u);
    for (std::size_t i = 1; i < gears.size(); ++i)
        EXPECT_EQ(gears[i], gears[i - 1] + 1) << "gear " << i << ": every shift goes one up, none back";
    for (std::size_t i = 0; i < shiftRpms.size(); ++i) {
        EXPECT_GE(shiftRpms[i], 1600.0f) << "shift " << i;
        EXPECT_LT(shiftRpms[i], 1660.0f) << "shift " << i << " came late";
    }
    EXPECT_GT(toolkit->engineRpm(), 1000.0f);
    EXPECT_LT(toolkit->engineRpm(), vehicle->engine().maxRpm());
    EXPECT_TRUE(problems.empty());
}

TEST_F(VehicleTest, BrakesToAStopThenReversesThroughTheBusWithNegativeSpeed) {
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    ASSERT_TRUE(RunUntil([&] { return Kph() >= 50.0f; }, 120.0f));

    input->SetExternalThrottle(0.0f);
    input->SetExternalBrake(1.0f);
    // The test asks for exactly zero, so a truck that creeps or rocks around a standstill runs
    // into the time limit.
    ASSERT_TRUE(RunUntil([&] { return Kph() == 0.0f; }, 20.0f));
    Frames(25);
    EXPECT_EQ(Kph(), 0.0f) << "the brakes hold a stopped truck without pushing it backwards";

    // Reverse is chosen while the brake still holds the truck, and the pedals change only
    // afterwards.
    SetBus(Bus::Input::AutomaticGear, Bus::AutomaticGearValue::Reverse);
    input->SetExternalBrake(0.0f);
    input->SetExternalThrottle(0.6f);
    ASSERT_TRUE(RunUntil([&] { return Kph() < -3.0f; }, 20.0f)) << "gear " << toolkit->engagedGear();
    EXPECT_LT(toolkit->engagedGear(), 0);
    EXPECT_LT(toolkit->speed(), 0.0f);
    EXPECT_FLOAT_EQ(toolkit->speedInKph(), toolkit->speed() * 3.6f);
    EXPECT_EQ(State(Bus::VehicleState::EngagedGear), toolkit->engagedGear());
}

TEST_F(VehicleTest, RatioListsReplacedWhileMovingKeepTheTruckDrivable) {
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    // Ninth or higher lies beyond the six ratios set next, so the engaged gear cannot survive the
    // change.
    ASSERT_TRUE(RunUntil([&] { return toolkit->engagedGear() >= 9; }, 120.0f));

    ASSERT_TRUE(vehicle->gearbox().SetForwardGearRatios({9.0f, 5.0f, 3.2f, 2.1f, 1.4f, 1.0f}));
    Frames(1);
    EXPECT_LE(toolkit->engagedGear(), 6) << "falls back to a gear of the new list";
    const float before = Kph();
    Frames(500);
    EXPECT_GT(Kph(), before + 5.0f) << "still accelerates on the new ratios";
    EXPECT_TRUE(std::isfinite(toolkit->engineRpm()));

    ASSERT_TRUE(vehicle->gearbox().SetForwardGearRatios({}));
    Frames(50);
    // With no ratios there is no gear to engage, so neutral and an unloaded clutch are the one
    // valid result.
    EXPECT_EQ(toolkit->engagedGear(), 0) << "an empty list leaves neutral";
    EXPECT_EQ(vehicle->drivetrain().clutchTorque(), 0.0f);
    EXPECT_TRUE(problems.empty());
}

TEST_F(VehicleTest, AShiftCutsTheThrottleAndOpensTheClutchForTheShiftTime) {
    ASSERT_TRUE(vehicle->gearbox().SetShiftTime(0.4f));
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    ASSERT_TRUE(RunUntil([&] { return toolkit->engagedGear() == 3; }, 60.0f));
    // Waiting for third first makes the shift caught here the one from third to fourth.
    ASSERT_TRUE(RunUntil([&] { return vehicle->telemetry().isShifting; }, 60.0f));

    int shiftingSteps = 0;
    // The cap of 100 steps ends the loop if a shift never finishes.
    while (vehicle->telemetry().isShifting && shiftingSteps < 100) {
        EXPECT_EQ(vehicle->drivetrain().throttle(), 0.0f);
        EXPECT_EQ(vehicle->drivetrain().clutchTorque(), 0.0f);
        EXPECT_EQ(State(Bus::VehicleState::GearboxShifting), 1);
        EXPECT_EQ(toolkit->engagedGear(), 3) << "the old gear shows until the new one is in";
        ++shiftingSteps;
        Frames(1);
    }
    // Whole steps are counted, so the measured time may miss 0.4 s by one step, plus a little for
    // rounding.
    EXPECT_NEAR(shiftingSteps * Step, 0.4f, Step + 1e-4f);
    EXPECT_EQ(toolkit->engagedGear(), 4);
    EXPECT_EQ(State(Bus::VehicleState::GearboxShifting), 0);
    // The throttle is read one step after the shift has ended, when the drivetrain has run once
    // with the new gear in.
    Frames(1);
    EXPECT_EQ(vehicle->drivetrain().throttle(), 1.0f) << "the throttle returns after the shift";
}

TEST_F(VehicleTest, BusEntriesPickGearsInManualAndDrive) {
    StartEngine();
    SelectDrive();
    Frames(50);
    EXPECT_EQ(toolkit->engagedGear(), 1) << "drive starts in the initial forward gear";

    SetBus(Bus::Input::GearShift, 5);
    Frames(50);
    EXPECT_EQ(toolkit->engagedGear(), 5) << "the gear-shift entry jumps to its gear";

    vehicle->gearbox().SetType(GearboxType::Manual);
    SetBus(Bus::Input::ManualGear, 3);
    Frames(50);
    EXPECT_EQ(toolkit->engagedGear(), 3);
    SetBus(Bus::Input::ManualGear, -2);
    Frames(50);
    EXPECT_EQ(toolkit->engagedGear(), -2);
    // The bus takes any number here, so a gear past the end of the list has to be limited and not
    // looked up.
    SetBus(Bus::Input::ManualGear, 40);
    Frames(50);
    EXPECT_EQ(toolkit->engagedGear(), 12) << "beyond the list: the top gear";
}

TEST_F(VehicleTest, FirstGearIsLeftOnlyFromTheMinimumSpeedForSecond) {
    ASSERT_TRUE(vehicle->gearbox().SetAuto2ndGearMinSpeed(2.0f));
    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    // The negative value means that no shift out of first has been seen yet.
    float speedAtShift = -1.0f;
    float previousSpeed = 0.0f;  // the speed the gearbox decided on
    ASSERT_TRUE(RunUntil(
        [&] {
            // The old gear still shows during a shift, so shifting in gear 1 means first is being
            // left. The speed is stored after this check, which keeps the value from before the
            // decision.
            if (vehicle->telemetry().isShifting && toolkit->engagedGear() == 1) speedAtShift = previousSpeed;
            previousSpeed = body->speed();
            return speedAtShift >= 0.0f;
        },
        60.0f));
    EXPECT_GE(speedAtShift, 2.0f);
    EXPECT_GT(ShaftRpm(*vehicle, speedAtShift, 1), vehicle->gearbox().autoShiftUpRpm())
        << "the rpm alone would have shifted earlier";
}
