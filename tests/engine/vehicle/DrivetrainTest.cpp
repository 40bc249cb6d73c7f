/*
 * Checks the drivetrain in fixed steps, without a scene or a full vehicle. The tests with
 * RecordingWheels feed it chosen wheel speeds and slips and read back the drive and brake torques
 * it left there, while the edge-settings test closes the loop with PointMassBody, whose speed
 * answers those torques. Settings are changed first and passed into each Step, so one settings
 * object can serve several drivetrains. The last test asks the engine's torque curve directly,
 * with no drivetrain at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/vehicle/DrivenWheels.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/PointMassBody.h"
#include "engine/vehicle/VehicleSettings.h"
#include "tests/engine/vehicle/RecordingWheels.h"

using namespace VehiclePhysics;

namespace {

// A working engine in the initial gear of drive, wheels turning at `omega` (rad/s).
void DriveAt(Drivetrain& drivetrain, const VehicleSettings& settings, RecordingWheels& wheels,
             float throttle) {
    DrivetrainInput input;
    input.automaticGear = Bus::AutomaticGearValue::Drive;
    input.throttle = throttle;
    drivetrain.StartEngine();
    // The 100 steps of 0.02 s give 2 s for the engine, clutch and gear choice to settle before the
    // caller reads a result. The zero is the rolling resistance coefficient, which keeps that
    // torque out of the readings. Wheel speeds and slips must be set before the call.
    for (int i = 0; i < 100; ++i) drivetrain.Step(settings, 0.0f, input, wheels, 0.02f);
}

}  // namespace

TEST(Drivetrain, TractionControlCutsTheThrottleWhileADrivenWheelSpins) {
    VehicleSettings settings;
    // A setter that returns false stops the test here, because the expected throttles below hold
    // for a slip limit of 1 and no other.
    ASSERT_TRUE(settings.tractionControl.SetCustomSlip(1.0f));
    struct Case {
        float slip;
        bool enabled;
        float expected;
    };
    // A slip of 0.5 is under the limit of 1 and leaves full throttle, 1.5 halves it, and 3.0 cuts
    // it to zero and not below. The last case repeats the 3.0 with the control off, which shows
    // that the cut comes from traction control and nothing else.
    const Case cases[] = {{0.5f, true, 1.0f}, {1.5f, true, 0.5f}, {3.0f, true, 0.0f}, {3.0f, false, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slip);
        settings.tractionControl.SetEnabled(c.enabled);
        RecordingWheels wheels(2);
        for (float& w : wheels.omega) w = 4.0f;
        wheels.slip[3] = c.slip;  // one rear wheel spins
        // A new drivetrain for each case keeps the gear and throttle of one case out of the next.
        Drivetrain drivetrain;
        DriveAt(drivetrain, settings, wheels, 1.0f);
        EXPECT_FLOAT_EQ(drivetrain.throttle(), c.expected);
    }
}

TEST(Drivetrain, OpenDifferentialSharesEvenlyAndLockedPullsWheelSpeedsTogether) {
    VehicleSettings settings;
    RecordingWheels wheels(2);
    // The rear speeds 3 and 5 average 4, the speed of the front wheels, so only the difference
    // across the rear axle sets the two differential types apart.
    wheels.omega = {4.0f, 4.0f, 3.0f, 5.0f};  // rear left slower than rear right
    Drivetrain open;
    DriveAt(open, settings, wheels, 1.0f);
    EXPECT_EQ(wheels.drive[0], 0.0f) << "the front axle is not driven";
    EXPECT_GT(wheels.drive[2], 0.0f);
    EXPECT_FLOAT_EQ(wheels.drive[2], wheels.drive[3]);
    // The sum is saved now because the locked run below writes its torques into the same wheels.
    const float total = wheels.drive[2] + wheels.drive[3];

    settings.differential.SetType(DifferentialType::Locked);
    Drivetrain locked;
    DriveAt(locked, settings, wheels, 1.0f);
    EXPECT_GT(wheels.drive[2], wheels.drive[3]) << "the slow wheel is driven harder";
    // Locking moves torque from the fast wheel to the slow one, so the axle's sum has to match the
    // open run within 5 %.
    EXPECT_NEAR(wheels.drive[2] + wheels.drive[3], total, total * 0.05f) << "the lock only moves torque";
}

TEST(Drivetrain, BrakesActByCircuitAndHandbrakeOnlyWhereFitted) {
    VehicleSettings settings;
    ASSERT_TRUE(settings.brakes.SetMaxBrakeTorque(1000.0f));
    ASSERT_TRUE(settings.brakes.SetHandbrakeTorque(3000.0f));
    ASSERT_TRUE(settings.brakes.SetBuildUpTime(0.0f));  // full pressure at once
    // Each axle has two wheels, so wheels 0, 2 and 4 stand for the three axles in this list.
    settings.axles = {{SteeringMode::Steered, BrakeCircuit::Service, false},
                      {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, true},
                      {SteeringMode::Disabled, BrakeCircuit::None, false}};
    RecordingWheels wheels(3);
    DrivetrainInput input;
    input.brake = 0.5f;
    input.handbrake = 1.0f;
    Drivetrain drivetrain;
    // Rolling resistance is zero in this step, so the torques read next come from the brakes
    // alone.
    drivetrain.Step(settings, 0.0f, input, wheels, 0.02f);
    EXPECT_FLOAT_EQ(wheels.brake[0], 500.0f);
    // Half pedal gives 0.5 * 1000 = 500 and the full handbrake adds 3000, since this axle is on
    // both circuits.
    EXPECT_FLOAT_EQ(wheels.brake[2], 3500.0f);
    EXPECT_FLOAT_EQ(wheels.brake[4], 0.0f);

    // The default input releases both brakes, and the axle without brakes is read, so what remains
    // is rolling resistance: 0.01 * 40000 * 0.5 = 200.
    drivetrain.Step(settings, 0.01f, DrivetrainInput{}, wheels, 0.02f);
    EXPECT_FLOAT_EQ(wheels.brake[4], 0.01f * 40000.0f * 0.5f) << "rolling resistance on every wheel";
}

TEST(Drivetrain, EdgeSettingsKeepEveryValueFinite) {
    struct Case {
        const char* why;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(VehicleSettings&);
    };
    // The setters' results are dropped on purpose: a case counts whether the setter takes the
    // extreme value, limits it or refuses it, as long as the drive that follows stays finite.
    const Case cases[] = {
        {"peak rpm at idle", [](VehicleSettings& s) { (void)s.engine.SetPeakRpm(s.engine.idleRpm()); }},
        {"peak rpm above the maximum", [](VehicleSettings& s) { (void)s.engine.SetPeakRpm(9000.0f); }},
        {"maximum below idle", [](VehicleSettings& s) { (void)s.engine.SetMaxRpm(300.0f); }},
        {"clutch locks at idle", [](VehicleSettings& s) { (void)s.clutch.SetLockRpm(s.engine.idleRpm()); }},
        {"clutch locks at 0 rpm", [](VehicleSettings& s) { (void)s.clutch.SetLockRpm(0.0f); }},
        {"instant shifts", [](VehicleSettings& s) { (void)s.gearbox.SetShiftTime(0.0f); }},
        {"tiny engine inertia", [](VehicleSettings& s) { (void)s.engine.SetInertia(0.001f); }},
        {"no torque at all",
         [](VehicleSettings& s) {
             (void)s.engine.SetIdleRpmTorque(0.0f);
             (void)s.engine.SetPeakRpmTorque(0.0f);
         }},
        {"a zero gear ratio",
         [](VehicleSettings& s) {
             (void)s.gearbox.SetForwardGearRatios({0.0f, 5.0f, 0.0f});
         }},
        {"shift limits crossed",
         [](VehicleSettings& s) {
             (void)s.gearbox.SetAutoShiftUpRpm(800.0f);
             (void)s.gearbox.SetAutoShiftDownRpm(1800.0f);
         }},
        {"initial gear beyond the list",
         [](VehicleSettings& s) { (void)s.gearbox.SetAutoInitialForwardGear(40); }},
        {"one retarder level, no fade",
         [](VehicleSettings& s) {
             (void)s.retarder.SetLevels(1);
             (void)s.retarder.SetMinSpeed(0.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        VehicleSettings settings;
        c.apply(settings);
        PointMassBody body(40000.0f, 2);
        Drivetrain drivetrain;
        drivetrain.StartEngine();
        DrivetrainInput input;
        input.automaticGear = Bus::AutomaticGearValue::Drive;
        input.throttle = 1.0f;
        input.retarderLevel = 1;
        // The drive lasts 40 s. Full brakes come on at step 1500, after 30 s, with the throttle
        // still held, so engine and brakes work against each other for the last 10 s.
        for (int i = 0; i < 2000; ++i) {
            if (i == 1500) input.brake = 1.0f;
            drivetrain.Step(settings, 0.015f, input, body, 0.02f);
            // The body moves after the drivetrain has set its torques, and the next Step then sees
            // the new wheel speeds.
            body.Integrate(0.02f);
        }
        EXPECT_TRUE(std::isfinite(drivetrain.engineRpm()));
        EXPECT_GE(drivetrain.engineRpm(), 0.0f);
        EXPECT_TRUE(std::isfinite(body.speed()));
        EXPECT_TRUE(std::isfinite(drivetrain.clutchTorque()));
        EXPECT_GE(body.speed(), 0.0f) << "full brakes never push it backwards";
    }
}

TEST(Drivetrain, TheAutomaticGearboxNeverTakesAGearItWouldHaveToLeaveAgain) {
    // Ratio steps of about 1.27: from 1550 rpm in third the next gear would land at 1215 rpm,
    // under the shift-down rpm, so the gearbox holds third however long the speed stays.
    VehicleSettings settings;
    ASSERT_TRUE(settings.gearbox.SetAutoShiftUpRpm(1500.0f));
    ASSERT_TRUE(settings.gearbox.SetAutoShiftDownRpm(1300.0f));
    RecordingWheels wheels(2);
    const float rpmInThird = 1550.0f;
    // Works back from engine speed to road speed: rpm to rad/s, divided by the third ratio (index
    // 2, as the list starts at first gear), then by the final drive and times the wheel radius on
    // the next line.
    const float shaft = rpmInThird * 2.0f * 3.14159265f / 60.0f / settings.gearbox.forwardGearRatios()[2];
    wheels.forward = shaft * 0.5f / settings.gearbox.finalDriveRatio();  // m/s on wheels of 0.5 m
    for (float& w : wheels.omega) w = wheels.forward / 0.5f;
    Drivetrain drivetrain;
    DriveAt(drivetrain, settings, wheels, 0.5f);
    // DriveAt has to end in third, or the count below would include the climb through the lower
    // gears.
    ASSERT_EQ(drivetrain.engagedGear(), 3);
    DrivetrainInput input;
    input.automaticGear = Bus::AutomaticGearValue::Drive;
    input.throttle = 0.5f;
    int changes = 0;
    for (int i = 0, last = 3; i < 500; ++i) {
        drivetrain.Step(settings, 0.0f, input, wheels, 0.02f);
        // Each step that shows another gear than the step before counts once, so a hunt from third
        // to fourth and back would give 2.
        changes += drivetrain.engagedGear() != last ? 1 : 0;
        last = drivetrain.engagedGear();
    }
    EXPECT_EQ(changes, 0) << "gear changes in 10 s at a steady speed";
}

TEST(Drivetrain, TheEngineHoldsItsPeakTorqueAndReachesItsRatedPower) {
    constexpr float RadiansPerRpm = 2.0f * 3.14159265f / 60.0f;
    constexpr float WattsPerHp = 735.5f;
    const auto peakPower = [&](const Engine& e) {
        float best = 0.0f;
        // Samples the curve every 10 rpm from idle and keeps the largest torque times angular
        // speed, in watts.
        for (float rpm = e.idleRpm(); rpm < e.maxRpm(); rpm += 10.0f)
            best = std::max(best, e.FullThrottleTorque(rpm) * rpm * RadiansPerRpm);
        return best;
    };
    // A template's entry as the truck's loader writes it: 2550 N m from 1000 rpm, 2300 at most.
    Engine entry;
    ASSERT_TRUE(entry.SetIdleRpmTorque(0.57f * 2550.0f));
    ASSERT_TRUE(entry.SetPeakRpmTorque(2550.0f));
    ASSERT_TRUE(entry.SetPeakRpm(1000.0f));
    ASSERT_TRUE(entry.SetMaxRpm(2300.0f));
    // The settings keep their meaning: idle torque at idle, peak torque at peak, none at the top.
    EXPECT_FLOAT_EQ(entry.FullThrottleTorque(entry.idleRpm()), 0.57f * 2550.0f);
    EXPECT_FLOAT_EQ(entry.FullThrottleTorque(1000.0f), 2550.0f);
    EXPECT_FLOAT_EQ(entry.FullThrottleTorque(1300.0f), 2550.0f) << "on the plateau";
    EXPECT_FLOAT_EQ(entry.FullThrottleTorque(2300.0f), 0.0f);
    // At 1300 rpm the peak torque makes about 347 kW, or 472 hp, so passing 480 needs the curve to
    // hold up well beyond that speed.
    EXPECT_GT(peakPower(entry) / WattsPerHp, 480.0f) << "hp of a 500 hp entry";
    EXPECT_LT(peakPower(entry) / WattsPerHp, 520.0f);

    // A curve given in full: the plateau's end and the rated power at the rated rpm.
    Engine rated = entry;
    ASSERT_TRUE(rated.SetPlateauEndRpm(1300.0f));
    ASSERT_TRUE(rated.SetRatedRpm(1900.0f));
    // The rated power is given in kilowatts and checked in watts below. At 1900 rpm, 368 kW means
    // about 1850 N m, well under the 2550 N m peak.
    ASSERT_TRUE(rated.SetRatedPower(368.0f));
    EXPECT_FLOAT_EQ(rated.FullThrottleTorque(1299.0f), 2550.0f);
    EXPECT_NEAR(rated.FullThrottleTorque(1900.0f) * 1900.0f * RadiansPerRpm, 368000.0f, 100.0f);
    EXPECT_LT(rated.FullThrottleTorque(2100.0f), rated.FullThrottleTorque(1900.0f)) << "governed past rated";
    // The sweep guards against a curve that bulges over the peak torque between its set points.
    for (float rpm = rated.idleRpm(); rpm < 2300.0f; rpm += 50.0f)
        EXPECT_LE(rated.FullThrottleTorque(rpm), 2550.0f) << rpm;
}
