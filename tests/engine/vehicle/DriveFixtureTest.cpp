/*
 * Runs one long scripted drive of truck and trailer before the first test and then checks the
 * recorded samples from several sides: coupling separation, wheel contact, lane change, braking,
 * roll lock and CSV output. The tests only read the shared samples, so they don't depend on each
 * other's order. Most of them pick out one phase of the drive and compare its samples with each
 * other or with a limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/vehiclelab/DriveScript.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/RegisterVehicleTypes.h"

namespace {

using VehicleLab::DrivePhase;
using VehicleLab::DriveSample;

// The scripted drive of the truck and trailer, run once for the suite: accelerate to 80 km/h,
// lock and unlock the coupling's roll, a double lane change, a full stop.
class DriveFixtureTest : public ::testing::Test {
protected:
    // Rig and script are locals of this call, and the engine is reset again at its end. Only the
    // samples and the peak spin outlive it, so the tests can't ask the bodies anything afterwards.
    static void SetUpTestSuite() {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(true);
        VehicleLab::DriveScript script(rig);
        constexpr int MaxSteps = 15000;  // 300 s
        // The step limit ends a drive that never finishes; its last sample is then not in the Done
        // phase, which the first test reports.
        while (!script.done() && int(samples().size()) < MaxSteps) {
            samples().push_back(script.Step());
            // The peak covers both bodies over the whole drive, whichever spins faster at a step.
            maxSpin() = std::max({maxSpin(), rig.truck.body->angularVelocity().Magnitude(),
                                  rig.trailer.body->angularVelocity().Magnitude()});
        }
        Engine::Reset();
    }
    // The vector lives inside the function and is handed out by reference, so the setup appends to
    // the same one the tests read.
    static std::vector<DriveSample>& samples() {
        static std::vector<DriveSample> all;
        return all;
    }
    static float& maxSpin() {
        static float value = 0.0f;
        return value;
    }
    // Returns copies in drive order, and an empty vector if the phase was never reached, so
    // callers check for that before using front() or back().
    static std::vector<DriveSample> Phase(DrivePhase phase) {
        std::vector<DriveSample> out;
        for (const DriveSample& s : samples())
            if (s.phase == phase) out.push_back(s);
        return out;
    }
};

TEST_F(DriveFixtureTest, TheDriveRunsToAStopWithTheCouplingHolding) {
    ASSERT_FALSE(samples().empty());
    EXPECT_EQ(samples().back().phase, DrivePhase::Done) << "the drive did not finish";
    EXPECT_FALSE(Phase(DrivePhase::RollLock).empty()) << "never reached 80 km/h";
    float maxSeparation = 0.0f;
    for (const DriveSample& s : samples()) {
        ASSERT_TRUE(std::isfinite(s.position.x) && std::isfinite(s.position.y) && std::isfinite(s.position.z))
            << "step " << s.step;
        maxSeparation = std::max(maxSeparation, s.separation);
    }
    EXPECT_LT(maxSeparation, 0.02f);
    EXPECT_LT(maxSpin(), 1.0f) << "rad/s: a body spun up";
    EXPECT_NEAR(samples().back().kph, 0.0f, 0.5f);
}

TEST_F(DriveFixtureTest, NoWheelLeavesTheGroundForMoreThanAStep) {
    std::vector<int> airborne(samples().front().grounded.size(), 0);
    int longest = 0;
    for (const DriveSample& s : samples()) {
        for (std::size_t w = 0; w < s.grounded.size(); ++w) {
            // Counts steps in a row per wheel and starts again at contact: down, up, up, down
            // gives 0, 1, 2, 0, and the 2 would fail the test.
            airborne[w] = s.grounded[w] ? 0 : airborne[w] + 1;
            longest = std::max(longest, airborne[w]);
        }
    }
    EXPECT_LE(longest, 1);
}

TEST_F(DriveFixtureTest, TheLaneChangeMovesThreeAndAHalfMetresAndBack) {
    const std::vector<DriveSample> lane = Phase(DrivePhase::LaneChange);
    ASSERT_FALSE(lane.empty());
    // Left is negative x, so the minimum starts from the lane's centre at 0.
    float leftmost = 0.0f;
    float minKph = 1000.0f;
    for (const DriveSample& s : lane) {
        leftmost = std::min(leftmost, s.position.x);
        minKph = std::min(minKph, s.kph);
    }
    // The scripted driver overshoots a little; the vehicles follow it.
    EXPECT_NEAR(leftmost, -VehicleLab::DriveScript::LaneOffset, 1.0f);
    EXPECT_NEAR(lane.back().position.x, 0.0f, 0.5f);
    EXPECT_GT(minKph, 70.0f) << "the lane change is taken at speed";
}

TEST_F(DriveFixtureTest, BrakingStopsInAStraightLine) {
    const std::vector<DriveSample> braking = Phase(DrivePhase::Brake);
    ASSERT_FALSE(braking.empty());
    EXPECT_GT(braking.front().kph, 70.0f);
    // Hands off the wheel: the truck keeps the heading it had and runs on along it.
    const DriveSample& first = braking.front();
    const DriveSample& last = braking.back();
    // Sideways distance the truck covers just by holding its first heading, in degrees. Over 50 m
    // at 1 degree that is about 0.87 m, which must not count as swerving.
    const float straightOn =
        (last.position.z - first.position.z) * std::tan(first.heading * 3.14159265f / 180.0f);
    EXPECT_LT(std::fabs(last.position.x - first.position.x - straightOn), 0.5f);
    EXPECT_LT(std::fabs(last.heading - first.heading), 2.0f);
    // A loaded truck and trailer stops from 80 km/h within 70 m; slowing evenly over 70 m from
    // the speed braking began at takes 2 x 70 m / speed.
    const auto stopped =
        std::find_if(braking.begin(), braking.end(), [](const DriveSample& s) { return s.kph < 0.5f; });
    ASSERT_NE(stopped, braking.end());
    // From 80 km/h, or 22.2 m/s, the limit is 140 / 22.2, about 6.3 s.
    EXPECT_LT(stopped->time - braking.front().time, 2.0f * 70.0f / (braking.front().kph / 3.6f));
}

TEST_F(DriveFixtureTest, LockingAndUnlockingTheRollAtSpeedDoesNotJolt) {
    const std::vector<DriveSample> roll = Phase(DrivePhase::RollLock);
    ASSERT_GT(roll.size(), 2u);
    int lockedSteps = 0;
    float worstJump = 0.0f;
    // Starts at 1 because each sample is compared with the one before it.
    for (std::size_t i = 1; i < roll.size(); ++i) {
        lockedSteps += roll[i].rollLocked ? 1 : 0;
        worstJump = std::max({worstJump, std::fabs(roll[i].trailerRollRate - roll[i - 1].trailerRollRate),
                              std::fabs(roll[i].truckRollRate - roll[i - 1].truckRollRate)});
    }
    // More than 50 steps of 0.02 s means the lock held for over a second in total.
    EXPECT_GT(lockedSteps, 50) << "the roll was locked for a while";
    EXPECT_FALSE(roll.back().rollLocked);
    EXPECT_LT(worstJump, 0.05f) << "rad/s between two steps";
}

}  // namespace

namespace {

TEST_F(DriveFixtureTest, TheCsvHasOneColumnPerHeaderField) {
    // A line has one field more than it has commas.
    const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
    const std::string header = VehicleLab::DriveScript::CsvHeader(int(samples().front().loads.size()));
    EXPECT_EQ(fields(header), 14 + 2 * 10)
        << "fourteen columns, then a load and a slip for each of ten wheels";
    for (const DriveSample* s : {&samples().front(), &samples()[samples().size() / 2], &samples().back()})
        EXPECT_EQ(fields(VehicleLab::DriveScript::CsvLine(*s)), fields(header)) << "step " << s->step;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // step 1, 0.02 s, settle phase.
    EXPECT_EQ(VehicleLab::DriveScript::CsvLine(samples().front()).rfind("1,0.02,settle,", 0), 0u);
}

}  // namespace
