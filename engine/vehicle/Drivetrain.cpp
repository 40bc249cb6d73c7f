#include "engine/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

#include "engine/vehicle/BiasedRatio.h"
#include "engine/vehicle/DrivenWheels.h"
#include "engine/vehicle/VehicleSettings.h"

namespace VehiclePhysics {
namespace {
constexpr float RpmPerRadian = 60.0f / (2.0f * 3.14159265f);
constexpr float GovernorBandRpm = 50.0f;  // below idle by this much the governor opens fully
// Share of the speed difference between driven wheels a locked differential removes per step;
// under one so a pair of wheels never overshoots each other.
constexpr float DifferentialLock = 0.5f;
constexpr float CruiseIntegralRate = 0.2f;  // integral gain per second, relative to the throttle gain
// The clutch passes at most this share of what the driven tyres can pass before they slide.
constexpr float ClutchGripShare = 0.95f;
// Anti-lock: a wheel turning this much slower than the road (a share of the road speed) is
// locking and has its pressure cut to the release share; under the reapply slip the pressure
// comes back at the reapply rate. Below the minimum speed the wheels may lock to hold the vehicle.
constexpr float LockingSlip = 0.2f;
constexpr float ReapplySlip = 0.1f;
constexpr float ReleaseShare = 0.5f;
constexpr float ReapplyPerSecond = 4.0f;
constexpr float AntiLockMinSpeed = 1.5f;  // m/s
}  // namespace

float Drivetrain::engineRpm() const {
    return omega * RpmPerRadian;
}

void Drivetrain::StartEngine() {
    if (state != EngineState::Off) return;
    state = EngineState::Starting;
    startTimer = 0.0f;
}

void Drivetrain::StopEngine() {
    state = EngineState::Off;
}

float Drivetrain::FullThrottleTorque(const VehicleSettings& settings, float rpm) {
    return settings.engine.FullThrottleTorque(rpm);
}

void Drivetrain::Step(const VehicleSettings& settings, float rollingCoefficient, const DrivetrainInput& input,
                      DrivenWheels& wheels, float dt) {
    if (!(dt > 0.0f)) return;
    const WheelSums sums = ReadWheels(settings, wheels);
    const float speed = wheels.ForwardSpeed();
    UpdateEngineState(settings, dt);
    const float finalDrive = settings.gearbox.finalDriveRatio();
    const float shaftOmega = sums.omega * finalDrive;  // gearbox output side
    // Gears follow the road: a driven wheel spinning on the ground says nothing of the speed.
    const float roadShaftOmega = sums.radius > 0.0f ? speed / sums.radius * finalDrive : shaftOmega;
    UpdateGears(settings.gearbox, input, roadShaftOmega, speed, dt);
    UpdateBrakes(settings, input, wheels, dt);

    UpdateCruise(settings.speedControl, input, speed, dt);
    appliedThrottle = ChooseThrottle(settings, input, speed, sums.maxSlip);
    const float rpm = engineRpm();
    const float engineTorque = EngineTorque(settings, rpm, appliedThrottle);
    const float inertia = settings.engine.inertia();
    const float ratio =
        (isShifting() || sums.driven == 0) ? 0.0f : GearRatio(settings.gearbox, gear) * finalDrive;

    clutchTorqueValue = 0.0f;
    if (ratio != 0.0f && sums.inertia > 0.0f) {
        const Clutch& clutch = settings.clutch;
        const float idle = settings.engine.idleRpm();
        const float ramp = clutch.lockRpm() > idle ? (rpm - idle) / (clutch.lockRpm() - idle)
                                                   : (rpm >= clutch.lockRpm() ? 1.0f : 0.0f);
        const float engagement = BiasedRatio(std::clamp(ramp, 0.0f, 1.0f), clutch.lockRatioBias());
        const float capacity =
            std::min(engagement * clutch.maxTorqueFactor() *
                         std::max(settings.engine.idleRpmTorque(), settings.engine.peakRpmTorque()),
                     ClutchGripShare * sums.grip / std::fabs(ratio));
        // The torque that makes engine and clutch shaft turn alike at the end of the step.
        const float reflected = sums.inertia / (ratio * ratio);
        const float lockTorque = (omega - sums.omega * ratio + dt * engineTorque / inertia) /
                                 (dt * (1.0f / inertia + 1.0f / reflected));
        clutchTorqueValue = std::clamp(lockTorque, -capacity, capacity);
    }
    omega = std::max(0.0f, omega + dt * (engineTorque - clutchTorqueValue) / inertia);
    fuel = load * settings.engine.maxFuelPerRevolution() * engineRpm() / 60.0f;
    SetTorques(settings, rollingCoefficient, input, wheels, sums, clutchTorqueValue * ratio, speed, dt);
}

Drivetrain::WheelSums Drivetrain::ReadWheels(const VehicleSettings& settings,
                                             const DrivenWheels& wheels) const {
    WheelSums sums;
    float weighted = 0.0f;
    float radii = 0.0f;
    for (int i = 0; i < wheels.WheelCount(); ++i) {
        const std::size_t axle = std::size_t(i / 2);
        if (axle >= settings.axles.size() || !settings.axles[axle].driven) continue;
        const float inertia = std::max(wheels.WheelInertia(i), 0.0f);
        sums.inertia += inertia;
        weighted += inertia * wheels.WheelAngularSpeed(i);
        sums.maxSlip = std::max(sums.maxSlip, std::fabs(wheels.WheelSlipSpeed(i)));
        const float radius = wheels.WheelRadius(i);
        radii += radius;
        sums.grip += std::max(wheels.WheelGrip(i), 0.0f) * radius;
        ++sums.driven;
    }
    if (sums.inertia > 0.0f) sums.omega = weighted / sums.inertia;
    if (sums.driven > 0) sums.radius = radii / float(sums.driven);
    return sums;
}

void Drivetrain::UpdateEngineState(const VehicleSettings& settings, float dt) {
    if (state != EngineState::Starting) return;
    startTimer += dt;
    const float duration = settings.engine.startingTime();
    // The starter spins the engine up to idle over the starting time.
    const float progress = duration > 0.0f ? std::min(startTimer / duration, 1.0f) : 1.0f;
    omega = std::max(omega, progress * settings.engine.idleRpm() / RpmPerRadian);
    if (startTimer >= duration) state = EngineState::Working;
}

float Drivetrain::ChooseThrottle(const VehicleSettings& settings, const DrivetrainInput& input, float speed,
                                 float maxSlip) const {
    if (state != EngineState::Working || isShifting()) return 0.0f;  // a shift cuts the throttle
    float value = std::clamp(input.throttle, 0.0f, 1.0f);
    if (cruising)
        value = std::max(value, std::clamp(CruiseThrottle(settings.speedControl, speed), 0.0f, 1.0f));
    const TractionControl& traction = settings.tractionControl;
    if (traction.enabled() && maxSlip > traction.customSlip()) {
        const float excess = (maxSlip - traction.customSlip()) / traction.customSlip();
        value *= std::clamp(1.0f - excess, 0.0f, 1.0f);
    }
    return value;
}

// Proportional throttle plus an integral that removes the steady error (what the drag and rolling
// resistance need); the integral only grows while the throttle is not saturated.
float Drivetrain::CruiseThrottle(const SpeedControl& cruise, float speed) const {
    return (cruise.cruiseSpeed() - speed) * cruise.throttleGain() + cruiseIntegral;
}

void Drivetrain::UpdateCruise(const SpeedControl& cruise, const DrivetrainInput& input, float speed,
                              float dt) {
    cruising = cruise.cruiseControl() && gear > 0 && input.brake <= 0.0f && state == EngineState::Working;
    if (!cruising) {
        cruiseIntegral = 0.0f;
        return;
    }
    if (isShifting()) return;
    const float output = CruiseThrottle(cruise, speed);
    const float error = cruise.cruiseSpeed() - speed;
    if ((output < 1.0f || error < 0.0f) && (output > 0.0f || error > 0.0f))
        cruiseIntegral =
            std::clamp(cruiseIntegral + CruiseIntegralRate * cruise.throttleGain() * error * dt, 0.0f, 1.0f);
}

float Drivetrain::EngineTorque(const VehicleSettings& settings, float rpm, float throttleValue) {
    const Engine& e = settings.engine;
    float open = throttleValue;
    if (state == EngineState::Working && rpm < e.idleRpm())
        open = std::max(open, std::clamp((e.idleRpm() - rpm) / GovernorBandRpm, 0.0f, 1.0f));
    if (state != EngineState::Working) open = 0.0f;
    load = open;
    // Friction grows with rpm; a floor brings a switched-off engine to rest.
    const float friction = e.frictionTorque() * std::max(std::clamp(rpm / e.maxRpm(), 0.0f, 1.0f), 0.1f);
    const float torque = open * FullThrottleTorque(settings, rpm) - (1.0f - open) * friction;
    if (omega <= 0.0f && torque < 0.0f) return 0.0f;
    return torque;
}

void Drivetrain::UpdateBrakes(const VehicleSettings& settings, const DrivetrainInput& input,
                              const DrivenWheels& wheels, float dt) {
    const Brakes& brakes = settings.brakes;
    const float demand = std::clamp(input.brake, 0.0f, 1.0f);
    const float rate = brakes.buildUpTime() > 0.0f ? dt / brakes.buildUpTime() : 1.0f;
    pressure = demand > pressure ? std::min(demand, pressure + rate) : std::max(demand, pressure - rate);
    antiLock.resize(std::size_t(wheels.WheelCount()), 1.0f);
    for (int i = 0; i < wheels.WheelCount(); ++i) {
        float& share = antiLock[std::size_t(i)];
        const float radius = wheels.WheelRadius(i);
        const float tread = wheels.WheelAngularSpeed(i) * radius;
        const float road = tread - wheels.WheelSlipSpeed(i);
        if (!brakes.antiLock() || pressure <= 0.0f || std::fabs(road) < AntiLockMinSpeed) {
            share = 1.0f;
            continue;
        }
        // How far the tread lags the road, as a share of the road speed (either direction).
        const float lag = (road - tread) / road;
        if (lag > LockingSlip)
            share *= ReleaseShare;
        else if (lag < ReapplySlip)
            share = std::min(1.0f, share + ReapplyPerSecond * dt);
    }
}

void Drivetrain::SetTorques(const VehicleSettings& settings, float rollingCoefficient,
                            const DrivetrainInput& input, DrivenWheels& wheels, const WheelSums& sums,
                            float wheelTorque, float speed, float dt) const {
    const Retarder& retarder = settings.retarder;
    const int level = std::clamp(input.retarderLevel, 0, retarder.levels());
    const float fade =
        retarder.minSpeed() > 0.0f ? std::clamp(std::fabs(speed) / retarder.minSpeed(), 0.0f, 1.0f) : 1.0f;
    const float retarderTorque = retarder.maxTorque() * float(level) / float(retarder.levels()) * fade;
    const bool locked = settings.differential.type() == DifferentialType::Locked;
    for (int i = 0; i < wheels.WheelCount(); ++i) {
        const std::size_t axleIndex = std::size_t(i / 2);
        const Axle axle = axleIndex < settings.axles.size() ? settings.axles[axleIndex] : Axle{};
        float drive = 0.0f;
        float brake = std::max(rollingCoefficient, 0.0f) * wheels.WheelLoad(i) * wheels.WheelRadius(i);
        if (axle.brakeCircuit != BrakeCircuit::None) {
            const float share = std::size_t(i) < antiLock.size() ? antiLock[std::size_t(i)] : 1.0f;
            brake += pressure * share * settings.brakes.maxBrakeTorque();
        }
        if (axle.brakeCircuit == BrakeCircuit::ServiceAndHandbrake)
            brake += input.handbrake * settings.brakes.handbrakeTorque();
        if (axle.driven && sums.inertia > 0.0f) {
            const float inertia = std::max(wheels.WheelInertia(i), 0.0f);
            drive = wheelTorque * inertia / sums.inertia;  // open: an even share per wheel
            if (locked) drive -= DifferentialLock * (wheels.WheelAngularSpeed(i) - sums.omega) * inertia / dt;
            brake += retarderTorque / float(sums.driven);
        }
        wheels.SetWheelTorques(i, drive, brake);
    }
}

}  // namespace VehiclePhysics
