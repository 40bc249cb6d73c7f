/*
 * Holds the engine's settings and computes the full-throttle torque curve from them. A setter
 * checks its value against a fixed range and, on refusal, returns false and keeps the old value.
 * Settings are not compared with each other there, so they can be set in any order; the Effective
 * functions put the curve's points into rising order when FullThrottleTorque reads them.
 */
#include "engine/vehicle/Engine.h"

#include <algorithm>

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

// The lower bound stays above zero because Drivetrain divides the rpm by this value to scale
// friction.
bool Engine::SetMaxRpm(float value) {
    if (!Limits::InRange(value, 1.0f, Limits::MaxRpm, "Engine.maxRpm")) return false;
    data.maxRpm = value;
    return true;
}

bool Engine::SetIdleRpm(float value) {
    if (!Limits::InRange(value, 1.0f, Limits::MaxRpm, "Engine.idleRpm")) return false;
    data.idleRpm = value;
    return true;
}

bool Engine::SetIdleRpmTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Engine.idleRpmTorque")) return false;
    data.idleRpmTorque = value;
    return true;
}

bool Engine::SetPeakRpmTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Engine.peakRpmTorque")) return false;
    data.peakRpmTorque = value;
    return true;
}

bool Engine::SetPeakRpm(float value) {
    if (!Limits::InRange(value, 1.0f, Limits::MaxRpm, "Engine.peakRpm")) return false;
    data.peakRpm = value;
    return true;
}

// Zero is accepted and makes EffectivePlateauEndRpm derive the point from the peak and maximum
// rpm.
bool Engine::SetPlateauEndRpm(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxRpm, "Engine.plateauEndRpm")) return false;
    data.plateauEndRpm = value;
    return true;
}

bool Engine::SetRatedRpm(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxRpm, "Engine.ratedRpm")) return false;
    data.ratedRpm = value;
    return true;
}

bool Engine::SetRatedPower(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0e5f, "Engine.ratedPower")) return false;
    data.ratedPower = value;
    return true;
}

namespace {
constexpr float AutoPlateauShare = 0.3f;  // of the way from peak to maximum rpm
constexpr float AutoRatedShare = 0.7f;
constexpr float AutoRatedTorqueShare = 0.72f;  // of the peak torque, at the rated rpm
constexpr float RadiansPerRpm = 2.0f * 3.14159265f / 60.0f;
}  // namespace

// With peak 1000 and maximum 2000 rpm, a plateau end of zero gives 1000 + 0.3 x 1000 = 1300.
// Lifting top to at least peak keeps the clamp's bounds in order.
float Engine::EffectivePlateauEndRpm() const {
    const float peak = std::max(data.peakRpm, data.idleRpm);
    const float top = std::max(data.maxRpm, peak);
    const float end = data.plateauEndRpm > 0.0f ? data.plateauEndRpm : peak + AutoPlateauShare * (top - peak);
    return std::clamp(end, peak, top);
}

// The plateau's end is the lower bound, so the two points never swap; left at zero, the same
// engine gets 1700 rpm.
float Engine::EffectiveRatedRpm() const {
    const float peak = std::max(data.peakRpm, data.idleRpm);
    const float top = std::max(data.maxRpm, peak);
    const float rated = data.ratedRpm > 0.0f ? data.ratedRpm : peak + AutoRatedShare * (top - peak);
    return std::clamp(rated, EffectivePlateauEndRpm(), top);
}

// Torque is power over angular speed: 300 kW at 1700 rpm is 300000 / 178, about 1685 N m. The cap
// at peak torque keeps the curve from rising again after the plateau.
float Engine::RatedTorque() const {
    const float rated = EffectiveRatedRpm();
    const float torque = data.ratedPower > 0.0f && rated > 0.0f
                             ? data.ratedPower * 1000.0f / (rated * RadiansPerRpm)
                             : AutoRatedTorqueShare * data.peakRpmTorque;
    return std::min(torque, data.peakRpmTorque);
}

float Engine::FullThrottleTorque(float rpm) const {
    const float idle = data.idleRpm;
    const float peak = std::max(data.peakRpm, idle);
    // Tested first, so the cut-off also wins when idle or peak lies above the maximum rpm.
    if (rpm >= data.maxRpm) return 0.0f;  // rev limiter
    if (rpm <= idle) return data.idleRpmTorque;
    // When peak equals idle this branch is never taken, so the division cannot be by zero.
    if (rpm <= peak)
        return data.idleRpmTorque + (data.peakRpmTorque - data.idleRpmTorque) * (rpm - idle) / (peak - idle);
    const float end = EffectivePlateauEndRpm();
    if (rpm <= end) return data.peakRpmTorque;
    const float rated = EffectiveRatedRpm();
    const float ratedTorque = RatedTorque();
    if (rpm <= rated)
        return data.peakRpmTorque + (ratedTorque - data.peakRpmTorque) * (rpm - end) / (rated - end);
    // Here rpm lies between rated and maximum, so the divisor is positive.
    return ratedTorque * (data.maxRpm - rpm) / (data.maxRpm - rated);
}

bool Engine::SetMaxFuelPerRevolution(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0f, "Engine.maxFuelPerRevolution")) return false;
    data.maxFuelPerRevolution = value;
    return true;
}

// Drivetrain divides torque by the inertia, hence a minimum above zero.
bool Engine::SetInertia(float value) {
    if (!Limits::InRange(value, 0.001f, Limits::MaxInertia, "Engine.inertia")) return false;
    data.inertia = value;
    return true;
}

// The closed-throttle friction at maximum rpm; Drivetrain scales it down with rpm, to no less than
// a tenth.
bool Engine::SetFrictionTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Engine.frictionTorque")) return false;
    data.frictionTorque = value;
    return true;
}

// With zero, the engine reaches idle rpm and starts working within one step.
bool Engine::SetStartingTime(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxSeconds, "Engine.startingTime")) return false;
    data.startingTime = value;
    return true;
}

void Engine::Reflect(TypeBuilder<Engine>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Property("maxRpm", &Engine::maxRpm, &Engine::SetMaxRpm, outside)
        .Property("idleRpm", &Engine::idleRpm, &Engine::SetIdleRpm, outside)
        .Property("idleRpmTorque", &Engine::idleRpmTorque, &Engine::SetIdleRpmTorque, outside)
        .Property("peakRpmTorque", &Engine::peakRpmTorque, &Engine::SetPeakRpmTorque, outside)
        .Property("peakRpm", &Engine::peakRpm, &Engine::SetPeakRpm, outside)
        .Property("plateauEndRpm", &Engine::plateauEndRpm, &Engine::SetPlateauEndRpm, outside)
        .Property("ratedRpm", &Engine::ratedRpm, &Engine::SetRatedRpm, outside)
        .Property("ratedPower", &Engine::ratedPower, &Engine::SetRatedPower, outside)
        .Property("maxFuelPerRevolution", &Engine::maxFuelPerRevolution, &Engine::SetMaxFuelPerRevolution,
                  outside)
        .Property("inertia", &Engine::inertia, &Engine::SetInertia, outside)
        .Property("frictionTorque", &Engine::frictionTorque, &Engine::SetFrictionTorque, outside)
        .Property("startingTime", &Engine::startingTime, &Engine::SetStartingTime, outside);
}

}  // namespace VehiclePhysics
