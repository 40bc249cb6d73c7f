/*
 * Puts the lab's truck and trailer through separate driving scenarios and checks the results
 * against physical limits. Most tests build a rig, change one thing about it, such as the grade,
 * the brakes or the coupling, and then let a script drive it while samples are kept. Others tick
 * the engine themselves and act on the truck directly. The engine is global state, so each test,
 * and each pass of a test that compares several rigs, starts from a reset with the vehicle types
 * registered again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/vehiclelab/DriveScript.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/FloatingOrigin.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/RollingFriction.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelSet.h"
#include "engine/vehicle/WheelState.h"

namespace {

using VehicleLab::DrivePhase;
using VehicleLab::DriveRig;
using VehicleLab::DriveSample;
using VehicleLab::DriveScript;
using VehicleLab::Scenario;

constexpr float Step = DriveScript::StepSeconds;

// The rig's truck and trailer (40 t, a 500 hp engine) on the ground, through a scenario.
class DriveScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Has to follow the reset and come before any rig is built, since building one adds
        // vehicle components.
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
    }
    void TearDown() override { Engine::Reset(); }

    // Runs the script to its end (or the step limit), keeping every sample.
    static std::vector<DriveSample> Run(DriveScript& script, int maxSteps = 20000) {
        // A script cut off by the step limit still returns its samples, so callers check done()
        // before trusting the end of the run.
        std::vector<DriveSample> samples;
        while (!script.done() && int(samples.size()) < maxSteps) samples.push_back(script.Step());
        return samples;
    }
    static void Ticks(int count) {
        for (int i = 0; i < count; ++i) Engine::Tick(Step);
    }
    // Turns off both losses on truck and trailer alike. The return type has to be void because
    // ASSERT_TRUE leaves the function with a plain return.
    static void NoRollingFrictionNorDrag(DriveRig& rig) {
        for (VehicleLab::RigVehicle* v : {&rig.truck, &rig.trailer}) {
            v->object->GetComponent<VehiclePhysics::RollingFriction>()->SetEnabled(false);
            ASSERT_TRUE(v->vehicle->chassis().SetDragCoefficient(0.0f));
        }
    }
};

TEST_F(DriveScenarioTest, AFlatLaunchShiftsUpInOrderAndReaches80InTime) {
    DriveRig rig = DriveRig::Build(true);
    DriveScript script(rig, Scenario::BrakeTest);
    const std::vector<DriveSample> samples = Run(script);
    ASSERT_TRUE(script.done());
    int highest = 0;
    float spin = 0.0f;  // the driven (rear) wheels' largest slip, m/s
    for (const DriveSample& s : samples) {
        // Samples in gear 0 are left out: after fifth gear, a 0 would otherwise read as a
        // downshift.
        if (s.phase != DrivePhase::Accelerate || s.gear == 0) continue;
        spin = std::max({spin, s.slips[2], s.slips[3]});
        // Holding a gear is fine, going below the highest one so far is not.
        ASSERT_GE(s.gear, highest) << "a downshift at " << s.time << " s, " << s.kph << " km/h";
        highest = std::max(highest, s.gear);
    }
    EXPECT_GE(highest, 10) << "cruising is in one of the top gears";
    EXPECT_LT(spin, 2.0f) << "m/s: engaging a gear spun the driven wheels";
    // A 500 hp engine pulling 40 t.
    EXPECT_GE(script.report().zeroTo80, 30.0f);
    // Bringing 40 t to 22.2 m/s takes about 9.9 MJ, or some 27 s at the full 370 kW or so of 500
    // hp. A time under 30 s would therefore mean almost no losses and no pauses for shifting.
    EXPECT_LE(script.report().zeroTo80, 50.0f);
}

TEST_F(DriveScenarioTest, StartingLoadedOnAFivePerCentGradePullsAwayAndHoldsSpeed) {
    DriveRig rig = DriveRig::Build(true);
    // Set before the script is made, so the whole run takes place on the slope.
    DriveRig::SetGrade(5.0f);
    DriveScript script(rig, Scenario::StartOnGrade);
    const std::vector<DriveSample> samples = Run(script);
    ASSERT_TRUE(script.done());
    const auto moving = std::find_if(samples.begin(), samples.end(), [](const DriveSample& s) {
        return s.phase == DrivePhase::Accelerate && s.kph > 2.0f;
    });
    ASSERT_NE(moving, samples.end()) << "it never pulled away";
    EXPECT_GE(moving->gear, 1);
    EXPECT_LE(moving->gear, 2) << "pulls away in first or second";
    // Searches on from the moment it pulled away, so the two events are found in order.
    const auto twenty =
        std::find_if(moving, samples.end(), [](const DriveSample& s) { return s.kph >= 20.0f; });
    ASSERT_NE(twenty, samples.end()) << "it never reached 20 km/h";
    // Climbing at full power it settles between 45 and 60 km/h, without hunting for gears.
    EXPECT_GE(samples.back().kph, 45.0f);
    EXPECT_LE(samples.back().kph, 60.0f);
    // Hunting between two gears on the climb would soon push the count past this.
    EXPECT_LE(script.report().gearChanges, 20);
}

TEST_F(DriveScenarioTest, CoastingNeverGainsEnergyOnTheFlatOrOnAGrade) {
    // Without rolling friction and air drag only the tyres and dampers take energy away.
    for (const float grade : {0.0f, -1.0f, 2.0f}) {
        SCOPED_TRACE(grade);
        // SetUp only prepares the first pass. Without this reset the previous rig and grade would
        // still be there for the next one.
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        DriveRig rig = DriveRig::Build(true);
        DriveRig::SetGrade(grade);
        NoRollingFrictionNorDrag(rig);
        DriveScript script(rig, Scenario::Coast);
        (void)Run(script);
        ASSERT_TRUE(script.done());
        const VehicleLab::DriveReport& r = script.report();
        ASSERT_GT(r.coastEnergyStart, 0.0f) << "it never coasted";
        // Allows 0.2 per cent for numerical error, so 10 MJ at the start may read 10.02 MJ at
        // most. The absolute value keeps the margin positive, as an energy that includes height
        // can be negative.
        EXPECT_LE(r.coastEnergyHighest, r.coastEnergyStart + 0.002f * std::fabs(r.coastEnergyStart))
            << "J of motion and height gained while coasting";
        // No margin here: by the end the losses must outweigh any such error.
        EXPECT_LE(r.coastEnergyEnd, r.coastEnergyStart);
    }
}

TEST_F(DriveScenarioTest, RollingFrictionSlowsACoastingRigByItsCoefficient) {
    DriveRig rig = DriveRig::Build(true);
    for (VehicleLab::RigVehicle* v : {&rig.truck, &rig.trailer})
        ASSERT_TRUE(v->vehicle->chassis().SetDragCoefficient(0.0f));
    // Air drag is off but rolling friction stays on, so the slowdown should come out as
    // coefficient times gravity.
    const float coefficient =
        rig.truck.object->GetComponent<VehiclePhysics::RollingFriction>()->coefficient();
    ASSERT_FLOAT_EQ(coefficient, 0.015f);
    DriveScript script(rig, Scenario::Coast);
    std::vector<DriveSample> coast;
    while (!script.done()) {
        const DriveSample s = script.Step();
        if (s.phase == DrivePhase::Coast) coast.push_back(s);
    }
    ASSERT_GT(coast.size(), 1000u);
    // Over ten seconds once the neutral has settled.
    const DriveSample& from = coast[100];
    const DriveSample& to = coast[600];
    // 500 samples of 0.02 s are 10 s. The expected 0.015 x 9.81 is about 0.147 m/s², so the rig
    // loses roughly 5.3 km/h over the window, and the result may be off by 5 per cent. Dividing by
    // 3.6 turns km/h into m/s.
    const float deceleration = (from.kph - to.kph) / 3.6f / (to.time - from.time);
    EXPECT_NEAR(deceleration, coefficient * 9.81f, 0.05f * coefficient * 9.81f);
}

TEST_F(DriveScenarioTest, FullBrakingFrom80StopsStraightWithoutLockingAWheel) {
    struct Case {
        const char* why;
        float torqueFactor;  // times the rig's brake torque
        bool antiLock;
    };
    const Case cases[] = {
        {"the rig's brakes", 1.0f, true},
        {"brakes half as strong again", 1.5f, true},
        {"no anti-lock", 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        DriveRig rig = DriveRig::Build(true);
        for (VehicleLab::RigVehicle* v : {&rig.truck, &rig.trailer}) {
            VehiclePhysics::Brakes& brakes = v->vehicle->brakes();
            // Multiplies the torque the rig came with, so the factor holds for truck and trailer
            // even if theirs differ.
            ASSERT_TRUE(brakes.SetMaxBrakeTorque(brakes.maxBrakeTorque() * c.torqueFactor));
            brakes.SetAntiLock(c.antiLock);
        }
        DriveScript script(rig, Scenario::BrakeTest);
        const std::vector<DriveSample> samples = Run(script);
        ASSERT_TRUE(script.done());
        const VehicleLab::DriveReport& r = script.report();
        // This case shows that the stronger brakes can lock the wheels at all; without it, the
        // short lock times of the other cases would prove little. Stopping distance and
        // straightness are not judged here.
        if (!c.antiLock) {
            EXPECT_GT(r.longestLock, 0.5f) << "s: without anti-lock the wheels lock";
            continue;
        }
        EXPECT_LE(r.longestLock, 0.2f) << "s a wheel was locked";
        EXPECT_GE(r.stoppingDistance, 40.0f);
        EXPECT_LE(r.stoppingDistance, 70.0f);
        // The first braking sample is the reference for drift and yaw, so whatever happened while
        // accelerating doesn't count.
        const auto braking = std::find_if(samples.begin(), samples.end(),
                                          [](const DriveSample& s) { return s.phase == DrivePhase::Brake; });
        ASSERT_NE(braking, samples.end());
        EXPECT_LT(std::fabs(samples.back().position.x - braking->position.x), 0.5f) << "m sideways";
        EXPECT_LT(std::fabs(samples.back().heading - braking->heading), 2.0f) << "degrees of yaw";
    }
}

TEST_F(DriveScenarioTest, TheServiceBrakeBuildsUpOverItsTime) {
    DriveRig rig = DriveRig::Build(false);
    VehiclePhysics::Vehicle& truck = *rig.truck.vehicle;
    ASSERT_FLOAT_EQ(truck.brakes().buildUpTime(), 0.4f);
    // Lets the truck run for 0.2 s before the pedal is pressed.
    Ticks(10);
    (void)rig.truck.input->SetExternalBrake(1.0f);
    Ticks(5);
    // 5 steps of 0.02 s out of 0.4 s give 0.25. One step is worth 0.05, so the tolerance allows
    // for being a step early or late.
    EXPECT_NEAR(truck.drivetrain().brakePressure(), 0.25f, 0.06f) << "a quarter of the way after 0.1 s";
    // Brings the total to 0.5 s, past the build-up time, so the pressure must sit at exactly 1.
    // The release below gets 0.5 s as well.
    Ticks(20);
    EXPECT_FLOAT_EQ(truck.drivetrain().brakePressure(), 1.0f);
    (void)rig.truck.input->SetExternalBrake(0.0f);
    Ticks(25);
    EXPECT_FLOAT_EQ(truck.drivetrain().brakePressure(), 0.0f);
}

TEST_F(DriveScenarioTest, AKerbReadsAsABumpNotAHammerBlow) {
    DriveRig rig = DriveRig::Build(false);
    Ref<GameObject> kerb = GameObject::Create("Kerb");
    // The centre is at half the kerb's height, so its underside lies at y = 0 and its top at 0.15
    // m. Being 30 m long around z = 40, it runs from 25 to 55.
    kerb->transform()->SetPosition({0.0f, 0.075f, 40.0f});
    kerb->AddComponent<Physics::BoxCollider>()->SetSize({8.0f, 0.15f, 30.0f});  // 0.15 m high
    // Taken before the truck moves and indexed like the wheel states below.
    const std::vector<float> statics = rig.truck.vehicle->wheelSet()->StaticLoads();
    VehiclePhysics::Vehicle& truck = *rig.truck.vehicle;
    (void)truck.speedControl().SetCruiseSpeed(20.0f / 3.6f);
    truck.speedControl().SetCruiseControl(true);
    truck.StartEngine();
    // Gives the engine 2 s to run before Drive is selected.
    Ticks(100);
    truck.bus().Set(VehiclePhysics::Bus::InputChannel, VehiclePhysics::Bus::Input::AutomaticGear,
                    VehiclePhysics::Bus::AutomaticGearValue::Drive);
    float worst = 0.0f;  // peak load over the wheel's static load
    bool climbed = false;
    // At 20 km/h, or 5.6 m/s, 45 m takes about 8 s, so 30 s of steps leave ample time for pulling
    // away.
    for (int i = 0; i < 1500 && !climbed; ++i) {
        // One tick at a time, because a load peak may last a single step and would be missed
        // between longer strides.
        Ticks(1);
        const auto& states = truck.wheelStates();
        for (std::size_t w = 0; w < states.size(); ++w)
            worst = std::max(worst, states[w].verticalForce / statics[w]);
        // 45 m is 20 m past the kerb's near edge and still 10 m short of its far one.
        climbed = rig.truck.object->transform()->position().z > 45.0f;
    }
    ASSERT_TRUE(climbed) << "the truck never got onto the kerb";
    // The spring's share of the step is real; a one-step jump of the whole height gave 16 times.
    EXPECT_LT(worst, 5.0f) << "times the static wheel load";
    // The lower limit catches a run in which the wheels never met the kerb, which would pass the
    // upper one.
    EXPECT_GT(worst, 1.2f) << "the kerb is felt";
}

TEST_F(DriveScenarioTest, ABrokenCouplingStaysBrokenUntilCoupledAgain) {
    DriveRig rig = DriveRig::Build(true);
    VehiclePhysics::VehicleJoint& coupling = *rig.joint;
    DriveScript script(rig, Scenario::BrakeTest);
    while (script.phase() != DrivePhase::Brake && !script.done()) (void)script.Step();
    ASSERT_TRUE(coupling.joint());
    // Lowered only now, once braking has begun, so the drive up to speed can't break the joint
    // first.
    ASSERT_TRUE(coupling.joint()->SetBreakForce(1000.0f));  // the braking trailer pushes far harder
    for (int i = 0; i < 5; ++i) (void)script.Step();
    ASSERT_FALSE(coupling.joint()) << "the joint did not break";
    EXPECT_TRUE(coupling.isBroken());
    // The game toggles the roll lock by speed: it must not couple the trailer again.
    coupling.SetRollLocked(true);
    coupling.SetRollLocked(false);
    // Ends on a request to lock, so rollLocked() being false below shows that it was refused and
    // not just undone.
    coupling.SetRollLocked(true);
    EXPECT_FALSE(coupling.joint());
    EXPECT_FALSE(coupling.rollLocked());
    // Another 0.4 s of driving, in case a later step would bring the joint back.
    for (int i = 0; i < 20; ++i) (void)script.Step();
    EXPECT_FALSE(coupling.joint());
    // Coupling again makes a live joint.
    coupling.SetOtherAnchor(rig.fifthWheel->transform());
    // Setting the anchor again is enough: the joint must be there at once, with no step in
    // between.
    ASSERT_TRUE(coupling.joint());
    EXPECT_TRUE(coupling.joint()->isActiveAndEnabled());
    EXPECT_FALSE(coupling.isBroken());
}

TEST_F(DriveScenarioTest, TheRollLockMakesTheTrailerRollWithTheTruck) {
    // Relative roll (rad) of trailer and truck after a second of a roll torque on the trailer.
    const auto relativeRoll = [this](bool locked) {
        // Each call builds its own world, so the free and the locked run differ only in the lock.
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        DriveRig rig = DriveRig::Build(true);
        Ticks(50);  // settled
        rig.joint->SetRollLocked(locked);
        EXPECT_EQ(rig.joint->rollLocked(), locked);
        const auto roll = [](const VehicleLab::RigVehicle& v) {
            const Vector3 right = v.object->transform()->right();
            // The right vector's height is the sine of the roll angle: 0.1 gives about 0.1 rad.
            // Rounding can push it just past 1, where asin would return NaN, hence the clamp.
            return std::asin(std::clamp(right.y, -1.0f, 1.0f));
        };
        // The lean left after settling is subtracted at the end, so only the roll caused by the
        // torque is measured.
        const float before = roll(rig.trailer) - roll(rig.truck);
        for (int i = 0; i < 50; ++i) {
            // Applied afresh before each of the 50 ticks, along the trailer's forward axis as it
            // points at that moment.
            rig.trailer.body->AddTorque(rig.trailer.object->transform()->forward() * 400000.0f);
            Ticks(1);
        }
        return std::fabs(roll(rig.trailer) - roll(rig.truck) - before);
    };
    const float free = relativeRoll(false);
    const float locked = relativeRoll(true);
    // Also gives the next check its meaning, since a fifth of almost nothing would be no
    // yardstick.
    EXPECT_GT(free, 0.01f) << "rad: the free trailer rolls on its own";
    EXPECT_LT(locked, 0.2f * free) << "rad: locked, truck and trailer roll together";
}

TEST_F(DriveScenarioTest, AnOriginShiftMidDriveKeepsWheelContactsAndTheCouplingContinuous) {
    DriveRig rig = DriveRig::Build(true);
    auto origin = GameObject::Create("Origin")->AddComponent<VehiclePhysics::FloatingOrigin>();
    DriveScript script(rig, Scenario::BrakeTest);
    while (script.phase() != DrivePhase::Brake && !script.done()) (void)script.Step();
    // Takes one more braking step to learn how far along z the truck is, and adds 300 m sideways.
    // A contact point kept in the old coordinates would then be hundreds of metres from its wheel,
    // far beyond the 1 m allowed below.
    const Vector3 offset(300.0f, 0.0f, script.Step().position.z);
    origin->TranslateOrigin(offset);
    // Right after the shift, before any step: every contact sits under its wheel.
    for (const VehicleLab::RigVehicle* v : {&rig.truck, &rig.trailer}) {
        for (const VehiclePhysics::WheelState& w : v->vehicle->wheelStates()) {
            ASSERT_TRUE(w.grounded);
            const Vector3 centre = w.transform->position();
            EXPECT_LT((w.contactPoint - centre).Magnitude(), 1.0f) << "a contact left behind";
        }
    }
    float worstSeparation = 0.0f;
    int airborne = 0;
    // Two more seconds of braking, with the coupling under load, would show a jolt from the shift.
    for (int i = 0; i < 100; ++i) {
        const DriveSample s = script.Step();
        worstSeparation = std::max(worstSeparation, s.separation);
        // Adds up wheels over all steps, so a single wheel off the ground for one step already
        // fails.
        for (const bool g : s.grounded) airborne += g ? 0 : 1;
    }
    EXPECT_LT(worstSeparation, 0.02f) << "m between kingpin and fifth wheel";
    EXPECT_EQ(airborne, 0);
}

}  // namespace
