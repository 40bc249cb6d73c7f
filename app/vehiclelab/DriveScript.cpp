/*
 * Takes the rig through a chain of phases, one fixed step at a time, and measures how it went.
 * Step lets Drive set the driver's inputs, ticks the engine, then fills a sample from the new
 * state and passes it to Measure for the run's figures. Drive is the state machine: phase time,
 * speed or position ends a phase, and the scenario picks the branch after Accelerate. Decisions
 * therefore rest on the state the previous step left, while the sample already carries the phase
 * Drive has just entered.
 */
#include "app/vehiclelab/DriveScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Invariant.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelState.h"

using namespace VehiclePhysics;

namespace VehicleLab {
namespace {
constexpr float Pi = 3.14159265f;
constexpr float SettleSeconds = 1.0f;
constexpr float LockAt = 2.0f;  // s into the roll-lock stage
constexpr float UnlockAt = 4.0f;
constexpr float RollLockSeconds = 6.0f;
constexpr float LaneLeadIn = 20.0f;  // m of straight road before the lane change
constexpr float LaneRunOut = 60.0f;  // m of straight road after it
// This and RearAxleZ repeat the axle positions in DriveRig::Build, 2 and -2; if those move, the
// steering geometry here must follow.
constexpr float Wheelbase = 4.0f;    // the rig truck's, m
constexpr float RearAxleZ = -2.0f;   // in the truck's space
// The wheel angle that counts as full steering input: 17.5 degrees becomes 0.5.
constexpr float MaxSteerDegrees = 35.0f;
constexpr float StoppedKph = 0.5f;
constexpr float StoppedSeconds = 1.0f;

// The dot product keeps only the spin about the body's own forward axis, so turning and pitching
// do not show as roll. A solo run has no trailer body and reads 0.
float RollRate(const Ref<Physics::Rigidbody>& body) {
    if (!body) return 0.0f;
    return Vector3::Dot(body->angularVelocity(), body->transform()->forward());
}

// Appends, so calling it for the truck first and the trailer second sets the order of the wheel
// columns.
void Collect(const RigVehicle& v, DriveSample& sample) {
    if (!v.vehicle) return;
    for (const WheelState& s : v.vehicle->wheelStates()) {
        sample.loads.push_back(s.verticalForce);
        sample.slips.push_back(s.combinedSlip);
        sample.grounded.push_back(s.grounded);
    }
}
}  // namespace

const char* PhaseName(DrivePhase phase) {
    switch (phase) {
        case DrivePhase::Settle:
            return "settle";
        case DrivePhase::Start:
            return "start";
        case DrivePhase::Accelerate:
            return "accelerate";
        case DrivePhase::RollLock:
            return "rolllock";
        case DrivePhase::LaneChange:
            return "lanechange";
        case DrivePhase::Coast:
            return "coast";
        case DrivePhase::Brake:
            return "brake";
        case DrivePhase::Done:
            return "done";
    }
    // Only a value outside the enum gets here.
    return "?";
}

// Cosine easing makes the sideways slope zero at both ends of each move. With laneStart 100: z 120
// gives -1.75, z 150 gives -3.5, z 200 gives -1.75 again, and from z 220 on it is 0 because the
// clamp holds the ease at 1.
float DriveScript::PathX(float z, float laneStart) {
    const float s = z - laneStart;
    const auto ease = [](float t) { return 0.5f * (1.0f - std::cos(Pi * std::clamp(t, 0.0f, 1.0f))); };
    if (s <= 0.0f) return 0.0f;
    if (s < LaneLength) return -LaneOffset * ease(s / LaneLength);
    if (s < 2.0f * LaneLength) return -LaneOffset;
    return -LaneOffset * (1.0f - ease((s - 2.0f * LaneLength) / LaneLength));
}

DriveSample DriveScript::Step() {
    DriveSample sample;
    // A finished script returns a default sample with step 0 and does not tick the engine.
    if (done()) return sample;
    Drive(sample);
    ::Engine::Tick(StepSeconds);
    ++step;
    phaseTime += StepSeconds;

    const Vehicle& truck = *rig.truck.vehicle;
    const Transform& t = *rig.truck.object->transform();
    sample.step = step;
    // Computed from the step count, so rounding does not build up over a long run: step 50 is 1.00
    // s.
    sample.time = float(step) * StepSeconds;
    sample.phase = current;
    sample.kph = truck.telemetry().speedInKph;
    sample.gear = truck.telemetry().engagedGear;
    sample.rpm = truck.telemetry().engineRpm;
    sample.steer = rig.truck.input->externalSteer();
    sample.position = t.position();
    const Vector3 f = t.forward();
    // 0 along +z and 90 along +x.
    sample.heading = std::atan2(f.x, f.z) * 180.0f / Pi;
    sample.separation = rig.KingpinSeparation();
    sample.truckRollRate = RollRate(rig.truck.body);
    sample.trailerRollRate = RollRate(rig.trailer.body);
    sample.rollLocked = rig.joint && rig.joint->rollLocked();
    Collect(rig.truck, sample);
    Collect(rig.trailer, sample);
    Measure(sample);
    return sample;
}

float DriveScript::RigEnergy() const {
    const Vector3 g = Physics::gravity();
    float energy = 0.0f;
    for (const RigVehicle* v : {&rig.truck, &rig.trailer}) {
        const Physics::Rigidbody* body = v->body.Get();
        // Without a trailer its body is null, and its vehicle must not be touched either.
        if (body == nullptr) continue;
        const float m = body->mass();
        const Vector3 w = body->angularVelocity();
        // The inertia tensor is diagonal only in its own axes, so the world spin is turned into
        // that frame before the per-axis products.
        const Vector3 spin =
            Quaternion::Inverse(body->transform()->rotation() * body->inertiaTensorRotation()) * w;
        const Vector3 inertia = body->inertiaTensor();
        for (const WheelState& state : v->vehicle->wheelStates())
            if (const VehicleWheel* wheel = state.wheel.Get())
                energy += 0.5f * wheel->Inertia() * state.angularVelocity * state.angularVelocity;
        // The height term is -m times g dot position, which follows the gravity tilted by
        // SetGrade: moving along +z on a rising grade adds energy although y stays the same. Its
        // zero is the world origin, so only differences mean something.
        energy +=
            0.5f * m * body->velocity().SqrMagnitude() - m * Vector3::Dot(g, body->worldCenterOfMass()) +
            0.5f * (inertia.x * spin.x * spin.x + inertia.y * spin.y * spin.y + inertia.z * spin.z * spin.z);
    }
    return energy;
}

// Keeps the run's figures up to date after a step.
void DriveScript::Measure(const DriveSample& s) {
    // lastGear begins at 0, so the first step only records the gear and counts no change.
    if (s.gear != lastGear && s.step > 1) ++figures.gearChanges;
    lastGear = s.gear;
    // A sample's time is the end of its step; taking one step off gives the start of the step that
    // entered the phase.
    if (s.phase == DrivePhase::Accelerate && accelerateStart < 0.0f) accelerateStart = s.time - StepSeconds;
    if (figures.zeroTo80 < 0.0f && accelerateStart >= 0.0f && s.kph >= CruiseKph)
        figures.zeroTo80 = s.time - accelerateStart;
    if (s.phase == DrivePhase::Brake) {
        // The first Brake sample comes from the step that entered the phase, and the pedal goes
        // down in the next one, so this position is where braking begins.
        if (!brakeTimed) {
            brakeTimed = true;
            brakeFrom = s.position.z;
        }
        if (figures.stoppingDistance < 0.0f && s.kph < StoppedKph)
            figures.stoppingDistance = s.position.z - brakeFrom;
    }
    // A wheel is locked when its tread turns at under a tenth of the road speed under it.
    std::size_t index = 0;
    for (const RigVehicle* v : {&rig.truck, &rig.trailer}) {
        if (!v->vehicle) continue;
        for (const WheelState& w : v->vehicle->wheelStates()) {
            // Slots are added on first sight. The index runs through truck then trailer wheels, so
            // a slot stays with its wheel as long as the wheel lists keep their order.
            if (lockTimes.size() <= index) lockTimes.push_back(0.0f);
            const VehicleWheel* wheel = w.wheel.Get();
            const float tread = wheel != nullptr ? w.angularVelocity * wheel->radius() : 0.0f;
            // Slip is tread speed minus road speed, so this recovers the road speed: tread 0.5 and
            // slip -9.5 give 10 m/s, and 0.5 is under a tenth of that, a locked wheel. The 1 m/s
            // floor keeps a standing rig from counting.
            const float road = tread - w.tyreSlip.y;
            const bool locked =
                w.grounded && std::fabs(road) > 1.0f && std::fabs(tread) < 0.1f * std::fabs(road);
            // One unlocked step starts the count again, so only unbroken locks add up.
            lockTimes[index] = locked ? lockTimes[index] + StepSeconds : 0.0f;
            figures.longestLock = std::max(figures.longestLock, lockTimes[index]);
            ++index;
        }
    }
    if (s.phase == DrivePhase::Coast) {
        const float energy = RigEnergy();
        figures.coastEnergyEnd = energy;
        figures.coastEnergyHighest = std::max(figures.coastEnergyHighest, energy);
    }
}

// Step adds its 0.02 s after this reset, so the new phase's first Drive call sees 0.02, not 0.
void DriveScript::Enter(DrivePhase next) {
    current = next;
    phaseTime = 0.0f;
}

// Proportional control, a quarter of the throttle per km/h missing: 78 against 80 gives 0.5, 4 or
// more below gives full throttle. Above the target it gives 0 and does not brake.
float DriveScript::HoldSpeed(float kph) const {
    return std::clamp((kph - rig.truck.vehicle->telemetry().speedInKph) * 0.25f, 0.0f, 1.0f);
}

// Pure pursuit of the path from the rear axle, with a look-ahead that grows with speed.
float DriveScript::SteerToPath(float start) const {
    const Transform& t = *rig.truck.object->transform();
    const Vector3 rear = t.TransformPoint({0.0f, 0.0f, RearAxleZ});
    // The 8 m floor keeps the steering calm at low speed and the division below away from zero; at
    // 80 km/h the look-ahead is 20 m.
    const float lookAhead = std::max(8.0f, std::fabs(rig.truck.vehicle->telemetry().speed) * 0.9f);
    const float z = rear.z + lookAhead;
    const Vector3 local = t.InverseTransformDirection(Vector3(PathX(z, start), rear.y, z) - rear);
    const float alpha = std::atan2(local.x, local.z);
    // Bicycle-model angle for the arc through the aim point. An aim point 1 m to the right and 20
    // m ahead gives about 1.14 degrees, an input of 0.033.
    const float angle = std::atan(2.0f * Wheelbase * std::sin(alpha) / lookAhead) * 180.0f / Pi;
    return std::clamp(angle / MaxSteerDegrees, -1.0f, 1.0f);
}

void DriveScript::Drive(DriveSample& sample) {
    (void)sample;
    Vehicle& truck = *rig.truck.vehicle;
    StandardInput& input = *rig.truck.input;
    const float kph = truck.telemetry().speedInKph;
    // At most one phase change happens per call; the new phase sets its own inputs from the next
    // step on.
    switch (current) {
        case DrivePhase::Settle:
            (void)input.SetExternalHandbrake(1.0f);
            if (phaseTime >= SettleSeconds) {
                truck.StartEngine();
                Enter(DrivePhase::Start);
            }
            break;
        case DrivePhase::Start:
            // The handbrake stays on until the engine works, so the rig cannot roll off on a
            // grade. This wait has no limit of its own; the caller's step limit ends a run whose
            // engine does not start.
            if (truck.telemetry().engineWorking) {
                (void)input.SetExternalHandbrake(0.0f);
                truck.bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear, Bus::AutomaticGearValue::Drive);
                Enter(DrivePhase::Accelerate);
            }
            break;
        // The lane start of -1e9 puts the truck far beyond any lane change, where PathX is 0, so
        // it steers for the middle of the road.
        case DrivePhase::Accelerate:
            (void)input.SetExternalThrottle(1.0f);
            (void)input.SetExternalSteer(SteerToPath(-1e9f));
            if (scenario == Scenario::StartOnGrade) {
                if (phaseTime >= ClimbSeconds) Enter(DrivePhase::Done);
            } else if (kph >= CruiseKph) {
                if (scenario == Scenario::Drive) {
                    Enter(DrivePhase::RollLock);
                } else if (scenario == Scenario::BrakeTest) {
                    Enter(DrivePhase::Brake);
                } else {
                    (void)input.SetExternalThrottle(0.0f);
                    truck.bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear,
                                    Bus::AutomaticGearValue::Neutral);
                    // Energy can be negative on a falling grade, so the highest figure must start
                    // from the real value instead of 0.
                    figures.coastEnergyStart = figures.coastEnergyEnd = figures.coastEnergyHighest =
                        RigEnergy();
                    Enter(DrivePhase::Coast);
                }
            }
            break;
        case DrivePhase::Coast:
            (void)input.SetExternalThrottle(0.0f);
            (void)input.SetExternalSteer(SteerToPath(-1e9f));
            if (phaseTime >= CoastSeconds) Enter(DrivePhase::Done);
            break;
        case DrivePhase::RollLock:
            (void)input.SetExternalThrottle(HoldSpeed(CruiseKph));
            (void)input.SetExternalSteer(SteerToPath(-1e9f));
            // Locked from 2 s to 4 s into the phase, then free for the last 2 s. A solo truck has
            // no joint and just holds its speed.
            if (rig.joint && phaseTime >= LockAt && phaseTime < UnlockAt) rig.joint->SetRollLocked(true);
            if (rig.joint && phaseTime >= UnlockAt) rig.joint->SetRollLocked(false);
            if (phaseTime >= RollLockSeconds) {
                laneStart = rig.truck.object->transform()->position().z + LaneLeadIn;
                Enter(DrivePhase::LaneChange);
            }
            break;
        case DrivePhase::LaneChange:
            (void)input.SetExternalThrottle(HoldSpeed(CruiseKph));
            (void)input.SetExternalSteer(SteerToPath(laneStart));
            // Three lane lengths and the run-out make 180 m: a phase entered at z 1000 sets
            // laneStart to 1020 and brakes past 1200.
            if (rig.truck.object->transform()->position().z > laneStart + 3.0f * LaneLength + LaneRunOut)
                Enter(DrivePhase::Brake);
            break;
        case DrivePhase::Brake:
            (void)input.SetExternalThrottle(0.0f);
            (void)input.SetExternalSteer(0.0f);  // hands off: the brakes alone keep it straight
            (void)input.SetExternalBrake(1.0f);
            // The timer restarts while the truck still moves, so Done needs a full second of
            // standstill.
            if (kph >= StoppedKph) phaseTime = 0.0f;
            if (phaseTime >= StoppedSeconds) Enter(DrivePhase::Done);
            break;
        case DrivePhase::Done:
            break;
    }
}

// Names and order must match CsvLine, and wheels must equal the sample's load count: two wheels
// give load0,load1,slip0,slip1.
std::string DriveScript::CsvHeader(int wheels) {
    std::string header =
        "step,time,phase,kph,gear,rpm,steer,x,z,heading,separation,truck_roll_rate,"
        "trailer_roll_rate,roll_locked";
    for (int i = 0; i < wheels; ++i) header += ",load" + std::to_string(i);
    for (int i = 0; i < wheels; ++i) header += ",slip" + std::to_string(i);
    return header;
}

std::string DriveScript::CsvLine(const DriveSample& s) {
    std::string line =
        Invariant::Format("{0},{1:0.00},{2},{3:0.00},{4},{5:0},{6:0.000},{7:0.000},{8:0.00}", s.step, s.time,
                          PhaseName(s.phase), s.kph, s.gear, s.rpm, s.steer, s.position.x, s.position.z);
    // Continues the fixed columns with heading; the roll lock is written as 1 or 0.
    line += Invariant::Format(",{0:0.00},{1:0.0000},{2:0.0000},{3:0.0000},{4}", s.heading, s.separation,
                              s.truckRollRate, s.trailerRollRate, s.rollLocked ? 1 : 0);
    for (float load : s.loads) line += Invariant::Format(",{0:0}", load);
    for (float slip : s.slips) line += Invariant::Format(",{0:0.000}", slip);
    return line;
}

}  // namespace VehicleLab
