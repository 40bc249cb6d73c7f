#pragma once
#include <string>
#include <vector>

#include "app/vehiclelab/DriveRig.h"

namespace VehicleLab {

// The stages of the scripted drive, in order.
enum class DrivePhase { Settle, Start, Accelerate, RollLock, LaneChange, Brake, Done };
const char* PhaseName(DrivePhase phase);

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

// A scripted drive on the rig: settle, start the engine, accelerate to 80 km/h, lock and unlock
// the coupling's roll at speed, a double lane change (3.5 m to the left, back 40 m later) at
// that speed, then a full brake to a stop in a straight line. One Step is one fixed step of
// 0.02 s through the frame loop.
class DriveScript {
public:
    static constexpr float StepSeconds = 0.02f;
    static constexpr float CruiseKph = 80.0f;
    static constexpr float LaneOffset = 3.5f;   // m to the left
    static constexpr float LaneLength = 40.0f;  // m of each move and of the stretch between them

    explicit DriveScript(DriveRig& rig) : rig(rig) {}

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
    void Enter(DrivePhase next);
    float HoldSpeed(float kph) const;
    float SteerToPath(float laneStart) const;

    DriveRig& rig;
    DrivePhase current = DrivePhase::Settle;
    int step = 0;
    float phaseTime = 0.0f;
    float laneStart = 0.0f;  // z where the lane change starts
};

}  // namespace VehicleLab
