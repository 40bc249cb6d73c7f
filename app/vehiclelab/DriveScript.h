#pragma once
#include <string>
#include <vector>

#include "app/vehiclelab/DriveRig.h"

namespace VehicleLab {

// The stages of the scripted drive, in order.
enum class DrivePhase { Settle, Start, Accelerate, RollLock, LaneChange, Coast, Brake, Done };
const char* PhaseName(DrivePhase phase);

// What the script drives after settling and starting the engine:
// - Drive: accelerate to 80 km/h, the roll lock, the lane change, a full stop;
// - StartOnGrade: full throttle from rest for ClimbSeconds;
// - Coast: accelerate to 80 km/h, then roll in neutral for CoastSeconds;
// - BrakeTest: accelerate to 80 km/h, then a full stop.
enum class Scenario { Drive, StartOnGrade, Coast, BrakeTest };

// The figures of a run, kept as it goes (negative: not reached).
struct DriveReport {
    float zeroTo80 = -1.0f;           // s from the throttle going down to 80 km/h
    float stoppingDistance = -1.0f;   // m from the brake going down at 80 km/h to a stop
    int gearChanges = 0;              // engaged-gear changes of the truck
    float longestLock = 0.0f;         // s: the longest a wheel was locked while the rig moved
    float coastEnergyStart = 0.0f;    // J of motion and height of both bodies as the coast begins
    float coastEnergyEnd = 0.0f;      // ... and as it ends (or now)
    float coastEnergyHighest = 0.0f;  // the highest it reached while coasting
};

// What the rig did in one fixed step.
struct DriveSample {
    int step = 0;
    float time = 0.0f;  // s
    DrivePhase phase = DrivePhase::Settle;
    float kph = 0.0f;
    int gear = 0;
    float rpm = 0.0f;
    float steer = 0.0f;            // -1 .. 1 as the driver gave it
    Vector3 position;              // the truck's
    float heading = 0.0f;          // degrees of yaw, positive to the right
    float separation = 0.0f;       // m between fifth wheel and kingpin
    float truckRollRate = 0.0f;    // rad/s about the truck's forward axis
    float trailerRollRate = 0.0f;  // rad/s about the trailer's forward axis
    bool rollLocked = false;
    std::vector<float> loads;  // N per wheel, truck then trailer
    std::vector<float> slips;  // combined slip per wheel, m/s
    std::vector<bool> grounded;
};

// A scripted drive on the rig: settle, start the engine, then the scenario; the full drive
// accelerates to 80 km/h, locks and unlocks the coupling's roll at speed, makes a double lane
// change (3.5 m to the left, back 40 m later) at that speed, then brakes fully to a stop in a
// straight line. One Step is one fixed step of 0.02 s through the frame loop.
class DriveScript {
public:
    static constexpr float StepSeconds = 0.02f;
    static constexpr float CruiseKph = 80.0f;
    static constexpr float LaneOffset = 3.5f;   // m to the left
    static constexpr float LaneLength = 40.0f;  // m of each move and of the stretch between them

    static constexpr float ClimbSeconds = 120.0f;
    static constexpr float CoastSeconds = 120.0f;

    explicit DriveScript(DriveRig& rig, Scenario scenario = Scenario::Drive) : rig(rig), scenario(scenario) {}

    const DriveReport& report() const { return figures; }
    // J of motion (translation and spin, the wheels' spin too) and of height under the world's
    // gravity, both vehicles.
    float RigEnergy() const;

    // Runs one step and samples it; does nothing more once Done.
    DriveSample Step();
    DrivePhase phase() const { return current; }
    bool done() const { return current == DrivePhase::Done; }

    // The lateral position (m, positive right) the path asks for at distance z along the road.
    static float PathX(float z, float laneStart);

    // The CSV header and one line of a sample (wheel columns after the fixed ones).
    static std::string CsvHeader(int wheels);
    static std::string CsvLine(const DriveSample& sample);

private:
    void Drive(DriveSample& sample);
    void Measure(const DriveSample& sample);
    void Enter(DrivePhase next);
    float HoldSpeed(float kph) const;
    float SteerToPath(float laneStart) const;

    DriveRig& rig;
    Scenario scenario;
    DriveReport figures;
    std::vector<float> lockTimes;  // per wheel, s locked so far in a row
    float accelerateStart = -1.0f;
    float brakeFrom = 0.0f;  // z where the brake went down
    bool brakeTimed = false;
    int lastGear = 0;
    DrivePhase current = DrivePhase::Settle;
    int step = 0;
    float phaseTime = 0.0f;
    float laneStart = 0.0f;  // z where the lane change starts
};

}  // namespace VehicleLab
